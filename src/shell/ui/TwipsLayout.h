#pragma once

class QAbstractButton;
class QWidget;

namespace vcm::TwipsLayout {

// A design length in twips as whole screen pixels, rounded to the nearest.
int px(int twips);

// Places a control by its design geometry in twips. A negative width or height (a window too
// small for its layout) leaves the control where it is.
void place(QWidget *w, int left, int top, int width, int height);

// A button of fixed design width whose caption is wider than its face in the interface font
// gets a slightly smaller font, so that the caption shows whole; the button keeps its size.
void fitCaption(QAbstractButton *button);

} // namespace vcm::TwipsLayout
