#pragma once

#include "transfer/ui/ArchiveDialogs.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vcm {

// What the export and import windows have in common: the archive file chosen through the
// file dialog ("Durchsuchen" into the read-only `TB_Datei`), the status box `TB_Status`, the
// action button and "Schließen" (`Cbt_Abbrechen`). While the archive is worked on, the three
// buttons are off, the pointer is the hourglass and closing is refused.
class ArchiveWindow : public QDialog
{
    Q_OBJECT
public:
    bool isBusy() const { return m_busy; }

public slots:
    void durchsuchen();
    void reject() override;

protected:
    struct Texts
    {
        QString objectName;  // "Form_Datei_Export"
        QString caption;     // "Datei - Projektdaten exportieren"
        QString frameTitle;  // "Projektdaten exportieren in ZIP-Archiv"
        QString fileLabel;   // "Zieldatei:"
        QString actionName;  // "Cbt_Exportieren"
        QString actionText;  // "Exportieren"
        ArchiveDialogs::Mode dialog = ArchiveDialogs::Mode::Save;
    };

    ArchiveWindow(const Texts &texts, QWidget *parent);

    // The start of a run: empties the status box; without a file it shows `missing` there and
    // returns false, else it turns busy and returns true.
    bool begin(const QString &missing);
    void setBusy(bool busy);
    void closeEvent(QCloseEvent *event) override;

    QLineEdit *m_datei;
    QPlainTextEdit *m_status;
    QPushButton *m_durchsuchen;
    QPushButton *m_action;
    QPushButton *m_abbrechen;

private:
    ArchiveDialogs::Mode m_dialog;
    bool m_busy = false;
};

} // namespace vcm
