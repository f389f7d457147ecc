#pragma once

#include "newsletter/core/Adressbuch.h"

#include <QDialog>
#include <QList>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vcm {

// "Newsletter - Bearbeiten": the address book editor. Lists the addresses by a chosen field,
// edits, adds and deletes them and switches their status; "Übernehmen" and "OK" write
// adressen.kiv and idout.kiv, "Abbrechen" discards the changes.
class Form_Newsletter_Bearb : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Newsletter_Bearb(QWidget *parent = nullptr);

    // The random part of new IDs (tests fix it).
    static Zufallsquelle &zufall();

    // Refills the list by the current sort field.
    void Sortieren();

public slots:
    bool uebernehmen();

private:
    void laden();
    void sortierenNach(Adressbuch::Feld feld);
    void zeigen();
    void feldGeaendert(int box, const QString &text);
    void hinzufuegen();
    void loeschen();
    void statusAendern();
    bool ausgetragen(const QString &id) const;
    QListWidgetItem *eintragFuer(qsizetype index, const QString &text) const;
    qsizetype aktuellerIndex() const;

    QGroupBox *Frame_Adressen;
    QListWidget *LB_Adressen;
    QLineEdit *TB_ID, *TB_Datum, *TB_Status;
    QList<QLineEdit *> m_boxen; // Anrede .. E-Mail
    QPushButton *Cbt_Status;

    QList<QStringList> m_adressen;
    qint64 m_zaehler = 0;
    QString m_zeile2;
    QStringList m_austragungen;
    Adressbuch::Feld m_sortierfeld = Adressbuch::EMail;
    bool m_unlesbar = false;
};

} // namespace vcm
