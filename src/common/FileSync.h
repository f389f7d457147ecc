#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>

namespace vcm::FileSync {

// Makes the entries of a folder (files created, renamed or removed in it) durable: on a file
// system that does not keep metadata in order, a rename is only known to survive a power cut
// once its folder is synced. False when the folder cannot be opened or synced.
bool syncFolder(const QString &dir);

// Renames a file or folder, replacing a file already at `to` in one step. errno tells why
// it failed.
bool renameOver(const QString &from, const QString &to);

// Writes all of `bytes` to an open file, going on after a partial write. False with errno
// set (ENOSPC where the system wrote nothing and said nothing).
bool writeWhole(int fd, const QByteArray &bytes);

// The system's text for an error number.
QString systemReason(int err = errno);

} // namespace vcm::FileSync
