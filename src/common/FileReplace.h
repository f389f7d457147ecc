#pragma once

#include <QByteArray>
#include <QString>

namespace vcm {

// A file replaced whole. The new bytes go to a file beside it, "<file>.vcm-tmp-" and six
// random letters or digits (unique per write, so that two instances of the program can
// write the same file at once), which is synced and then renamed over the file: a failure,
// a full disk or a crash leaves the old file or the new one, never a mix. The new file keeps
// the permissions of the old one; a file that is a symbolic link is replaced where the link
// points.
//
// The writer holds an exclusive flock on its temporary file from its creation until the
// rename. What a killed writer left is removed by removeLeftovers() when the file is read
// next; a temporary file whose writer still lives is locked and stays.
namespace FileReplace {

// What the temporary files' names hold after the name of the file they replace.
inline const QString kInfix = QStringLiteral(".vcm-tmp-");

struct Result
{
    bool ok = false;
    QString error; // the system's reason when !ok
};

// Replaces `path` with `bytes`. The folder must exist; a file that exists and cannot be
// written is not replaced.
Result replace(const QString &path, const QByteArray &bytes);

// Removes the temporary files that writes of `path` cut short left beside it, except those
// a live writer holds locked.
void removeLeftovers(const QString &path);

// True for a name "<name>.vcm-tmp-XXXXXX" (six letters or digits) of a temporary file of
// `fileName`.
bool isTemporaryOf(const QString &name, const QString &fileName);
// True for the name of a temporary file of any file.
bool isTemporaryName(const QString &name);

} // namespace FileReplace
} // namespace vcm
