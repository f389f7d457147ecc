#pragma once

#include <QString>

namespace vcm {

// The three values the start procedure gives each text-editor window (imprint, terms).
// They live outside the window so that they survive its unloading.
struct EditorConfig
{
    QString Fenstertitel; // window caption
    QString Rahmentitel;  // caption of the editor frame
    QString Datendatei;   // full path of the data file

    static EditorConfig &impressum();
    static EditorConfig &agb();
};

} // namespace vcm
