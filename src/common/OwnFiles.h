#pragma once

#include <QString>

namespace vcm::OwnFiles {

// The names the program itself gives files and folders beside the user's data while it
// saves, repairs or imports: a file replaced in two steps ("basis.kiv.vcm-neu",
// "basis.kiv.vcm-alt", "basis.kiv.vcm-ohne"), a data file's temporary copy
// ("termine.kiv.vcm-tmp-a1B2c3"), the project lock (".vcm-sperre") and an import's work
// folder (".import-a1B2c3"). None of them is the user's: they never travel in an archive, and
// one coming from an archive is never taken over (its repair would then work on the
// project's own files). Compared without regard to case, as on Windows.
bool isOwnName(const QString &fileName);

} // namespace vcm::OwnFiles
