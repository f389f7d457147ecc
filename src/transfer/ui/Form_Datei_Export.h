#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vcm {

// "Datei - Projektdaten exportieren": packs the project folder into a ZIP archive, with
// the archiver's messages in the status box. Closing is refused while it works.
class Form_Datei_Export : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Datei_Export(QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }

public slots:
    void durchsuchen();
    void exportieren();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setBusy(bool busy);

    QLineEdit *m_datei;
    QPlainTextEdit *m_status;
    QPushButton *m_durchsuchen;
    QPushButton *m_exportieren;
    QPushButton *m_abbrechen;
    bool m_busy = false;
};

} // namespace vcm
