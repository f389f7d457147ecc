#pragma once

#include "newsletter/core/Synchronisation.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vcm {

// "Newsletter - Synchronisieren": fetches the site's subscription and unsubscription lists,
// merges them into the address book by the chosen rule and resets the lists on the server.
// While it runs, neither button answers and the window does not close.
class Form_Newsletter_Aktu : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Newsletter_Aktu(QWidget *parent = nullptr);

    bool isRunning() const { return m_laeuft; }
    // Time limits of the FTP calls (tests shorten them).
    static InternetTimeouts &timeouts();
    // The random part of new IDs (tests fix it).
    static Zufallsquelle &zufall();

public slots:
    void synchronisieren();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void status(const QString &text);
    void setRunning(bool running);

    QRadioButton *Option_Duplikate_Import, *Option_Keine_Duplikate, *Option_Duplikate_zulassen;
    QLineEdit *TB_Status;
    QPushButton *Cbt_Aktualisieren, *Cbt_Abbrechen;
    bool m_laeuft = false;
};

} // namespace vcm
