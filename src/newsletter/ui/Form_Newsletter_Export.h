#pragma once

#include "newsletter/ui/Adressspalten.h"

#include <QDialog>

class QLineEdit;

namespace vcm {

// "Newsletter - Exportieren": writes the address book into a tab-separated file with the
// column titles the user chose.
class Form_Newsletter_Export : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Newsletter_Export(QWidget *parent = nullptr);

public slots:
    void exportieren();

private:
    void durchsuchen();

    QLineEdit *TB_Datei;
    Tabellendialog m_dialog;
    // The file the save dialog already asked about replacing.
    QString m_bestaetigt;
};

} // namespace vcm
