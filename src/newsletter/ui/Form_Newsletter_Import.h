#pragma once

#include "newsletter/core/Adressbuch.h"
#include "newsletter/ui/Adressspalten.h"

#include <QDialog>

class QLineEdit;

namespace vcm {

// "Newsletter - Importieren": merges the rows of a tab-separated file into the address book
// by the chosen rule, the columns found by their titles.
class Form_Newsletter_Import : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Newsletter_Import(QWidget *parent = nullptr);
    // The random part of new IDs (tests fix it).
    static Zufallsquelle &zufall();

public slots:
    void importieren();

private:
    void durchsuchen();

    QLineEdit *TB_Datei;
    Tabellendialog m_dialog;
    Mergeoptionen m_optionen;
};

} // namespace vcm
