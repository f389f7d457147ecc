#pragma once

#include "transfer/ui/ArchiveWindow.h"

namespace vcm {

// "Datei - Projektdaten importieren": replaces the project's content by an archive's,
// keeping the local address book; the extractor's report goes into the status box when it
// has finished. Closing is refused while it works.
class Form_Datei_Import : public ArchiveWindow
{
    Q_OBJECT
public:
    explicit Form_Datei_Import(QWidget *parent = nullptr);

public slots:
    void importieren();
};

} // namespace vcm
