#pragma once

#include "transfer/ui/ArchiveWindow.h"

namespace vcm {

// "Datei - Projektdaten exportieren": packs the project folder into a ZIP archive, with
// the archiver's messages in the status box. Closing is refused while it works.
class Form_Datei_Export : public ArchiveWindow
{
    Q_OBJECT
public:
    explicit Form_Datei_Export(QWidget *parent = nullptr);

public slots:
    void exportieren();
};

} // namespace vcm
