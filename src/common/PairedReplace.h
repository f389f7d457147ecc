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
//
// A second instance of the program may work on the same project: every replace and every
// repair holds the project lock (ProjectLock) of `projectRoot`, so that a repair never sees
// another instance's replace half way. Readers of a pair hold it too, over the repair and
// the reading of both files, so that what they read belongs to one save.
namespace PairedReplace {

// Both files are written beside their targets first; the old first file is kept until the
// second one is in place as well.
inline const QString kNewSuffix = QStringLiteral(".vcm-neu");
inline const QString kOldSuffix = QStringLiteral(".vcm-alt");
inline const QString kNoneSuffix = QStringLiteral(".vcm-ohne");

struct Result
{
    bool ok = false;
    QString error;      // the system's reason when !ok
    bool second = false; // the failure concerns the second file
};

// Replaces `first` and `second` with the given bytes. Neither file is replaced unless both
// could be written whole; when the second rename fails, the first file is restored. The
// folder must exist. New files take the permissions of the ones they replace. Fails without
// touching anything when another instance holds the project lock for too long.
Result replace(const QString &projectRoot, const QString &first, const QByteArray &firstBytes,
               const QString &second, const QByteArray &secondBytes);

// The first file of such a pair replaced on its own in the same way (written beside it,
// synced, renamed), so that what a replace cut short leaves is removed by recover() too.
// Like replace(), it first puts right a replace of the pair that was cut short.
Result replaceOne(const QString &projectRoot, const QString &path, const QByteArray &bytes, const QString &second);

// What recover() found and did.
struct Recovery
{
    enum class Outcome {
        Nothing,   // no replace was cut short
        Undone,    // the old pair stays; the new files were not in place yet
        Completed, // the new pair is in place
        PutBack,   // the new pair could not be completed, the old pair is back
        Kept,      // neither: the old first file stays beside it as `kept`
        Busy,      // another instance held the project lock: nothing was touched
    };
    Outcome outcome = Outcome::Nothing;
    QString error; // the system's reason (Kept)
    QString kept;  // the old first file kept (Kept)

    // For the user when the old first file had to be kept; empty otherwise.
    QString message(const QString &firstName, const QString &secondName) const;
};

// Completes a replace that had already put the new first file in place (its second file was
// written whole before), so the two files always belong together; every other leftover of
// a replace is removed. Nothing to do, and nothing touched, when no replace was cut short.
// When neither completing nor putting the old first file back works, the old first file
// and the new second one stay where they are, for the next repair.
Recovery recover(const QString &projectRoot, const QString &first, const QString &second);

} // namespace PairedReplace
} // namespace vcm
