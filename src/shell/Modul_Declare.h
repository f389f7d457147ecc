#pragma once

#include "common/ProjectFolder.h"

namespace vcm {

// The start procedure: prepares the two text-editor windows and shows the first-run window
// (no marker file yet) or the splash window. Returns once that window is on the screen.
void Main(const ProjectFolder &folder);

// The first-run marker: an ordinary file "setup.kiv" in the project folder. A folder of
// that name is no marker.
bool hasSetupMarker(const ProjectFolder &folder);

// The main window factory the splash window uses; tests may replace it.
class MDIForm_Rahmen;

} // namespace vcm
