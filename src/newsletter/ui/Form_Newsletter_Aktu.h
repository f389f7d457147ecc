#pragma once

#include "newsletter/core/Synchronisation.h"
#include "newsletter/ui/Adressspalten.h"
#include "newsletter/ui/Laufdialog.h"


class QLineEdit;
class QPushButton;

namespace vcm {

// "Newsletter - Synchronisieren": fetches the site's subscription and unsubscription lists,
// merges them into the address book by the chosen rule and resets the lists on the server.
// While it runs, neither button answers and the window does not close.
class Form_Newsletter_Aktu : public Laufdialog
{
    Q_OBJECT
public:
    explicit Form_Newsletter_Aktu(QWidget *parent = nullptr);

    // Time limits of the FTP calls (tests shorten them).
    static InternetTimeouts &timeouts();
    // The random part of new IDs (tests fix it).
    static Zufallsquelle &zufall();

public slots:
    void synchronisieren();


private:
    void status(const QString &text);
    void setRunning(bool running);

    Mergeoptionen m_optionen;
    QLineEdit *TB_Status;
    QPushButton *Cbt_Aktualisieren, *Cbt_Abbrechen;
};

} // namespace vcm
