#pragma once

class QWidget;

namespace vcm {

// Gives a box the button-face background (`on`), as boxes that only show something or are
// not in use have, or its normal background back. Every colour group is set, so the box
// keeps its face when it is disabled or its window is inactive.
void setButtonFace(QWidget *box, bool on = true);

} // namespace vcm
