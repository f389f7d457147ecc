#pragma once

#include "newsletter/core/Versand.h"
#include "newsletter/ui/Laufdialog.h"

#include <QElapsedTimer>
#include <QPersistentModelIndex>

class QListWidget;
class QListWidgetItem;
class QLineEdit;
class QPushButton;

namespace vcm {

// "Newsletter - Senden": publishes the attachments, uploads the address book and the
// newsletter text, asks the site to render the page and calls its sending script once per
// checked address. While it runs only "Abbrechen" answers and the window does not close.
class Form_Newsletter_Senden : public Laufdialog
{
    Q_OBJECT
public:
    explicit Form_Newsletter_Senden(QWidget *parent = nullptr);

    // The newsletter to send: its file in newsletter\ ("Sommer.txt") and its page.
    void setNewsletter(const QString &datei, const QString &seite);
    const QString &datei() const { return m_datei; }
    const QString &seite() const { return m_seite; }

    // Time limits of the script requests (tests shorten them).
    static InternetTimeouts &timeouts();

public slots:
    void senden();
    void Abbrechen_Click();


private:
    void load();
    void gruppenGeaendert();
    void alle(bool checked);
    void status(const QString &text);
    void pump();
    void setRunning(bool running);
    void Abbrechen();
    void anzeigen(bool jetzt);

    QListWidget *LB_Gruppen;
    QListWidget *LB_Adressen;
    QLineEdit *TB_Status;
    QPushButton *Cbt_Alle_aus, *Cbt_Alle_ab, *Cbt_Senden, *Cbt_Abbrechen, *Cbt_Schliessen;

    Sendeliste m_liste;
    QString m_datei;
    QString m_seite;
    bool m_abbrechen = false;
    bool m_fuellt = false;
    QElapsedTimer m_pumped;

    // The progress of the address loop not yet on the screen: the last status, the entries
    // sent since, the entry to make current. anzeigen() brings it to the list and the
    // status box at most every kAnzeigeMs and whenever the run stops.
    struct Fortschritt
    {
        QString status;
        QList<QPersistentModelIndex> gesendet;
        QPersistentModelIndex zuletzt;
        QElapsedTimer angezeigt;
        bool offen = false;
    } m_fortschritt;
};

} // namespace vcm
