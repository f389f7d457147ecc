#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vcm {

// "Datei - Projektdaten importieren": replaces the project's content by an archive's,
// keeping the local address book; the extractor's report goes into the status box when it
// has finished. Closing is refused while it works.
class Form_Datei_Import : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Datei_Import(QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }

public slots:
    void durchsuchen();
    void importieren();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setBusy(bool busy);

    QLineEdit *m_datei;
    QPlainTextEdit *m_status;
    QPushButton *m_durchsuchen;
    QPushButton *m_importieren;
    QPushButton *m_abbrechen;
    bool m_busy = false;
};

} // namespace vcm
