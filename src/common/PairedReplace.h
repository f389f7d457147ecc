#pragma once

#include <QByteArray>
#include <QString>

namespace vcm {

// Two files that belong together (the page files, the address book and its unsubscription
// list) replaced as one: either both new files are in place or both old ones, also when the
// program is killed or the machine stops half way. The new files are written beside their
// targets (".vcm-neu") and synced; the old first file is kept (".vcm-alt", or ".vcm-ohne"
// where there was none) until both renames are done. A replace cut short is put right by
// recover() before the files are read again.
namespace PairedReplace {

struct Result
{
    bool ok = false;
    QString error;      // the system's reason when !ok
    bool second = false; // the failure concerns the second file
};

// Replaces `first` and `second` with the given bytes. Neither file is replaced unless both
// could be written whole; when the second rename fails, the first file is restored. The
// folder must exist. New files take the permissions of the ones they replace.
Result replace(const QString &first, const QByteArray &firstBytes, const QString &second,
               const QByteArray &secondBytes);

// One file of such a pair replaced on its own in the same way (written beside it, synced,
// renamed), so that what a replace cut short leaves is removed by recover() too.
Result replaceOne(const QString &path, const QByteArray &bytes);

// Completes a replace that had already put the new first file in place (its second file was
// written whole before), so the two files always belong together; every other leftover of
// a replace is removed. Nothing to do, and nothing touched, when no replace was cut short.
void recover(const QString &first, const QString &second);

} // namespace PairedReplace
} // namespace vcm
