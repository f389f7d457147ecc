#pragma once

#include "common/ProjectFolder.h"

namespace vcm {

// Puts right, before anything reads or publishes the project, what work cut short (a kill,
// a crash, a power cut) left in it: first an import of project data, undone from its
// journal, so that the old daten\ is back; then a save of the page files in that daten\.
// When the import cannot be undone, or the page files' save neither completed nor undone,
// the user is told what happened and where the old files are kept. False then; the page
// files are repaired only once the import is put right.
bool repairAtStart(const ProjectFolder &folder);

} // namespace vcm
