#pragma once

#include <QString>

namespace vcm::FileSync {

// Makes the entries of a folder (files created, renamed or removed in it) durable: on a file
// system that does not keep metadata in order, a rename is only known to survive a power cut
// once its folder is synced. False when the folder cannot be opened or synced.
bool syncFolder(const QString &dir);

// Renames a file or folder, replacing a file already at `to` in one step. errno tells why
// it failed.
bool renameOver(const QString &from, const QString &to);

} // namespace vcm::FileSync
