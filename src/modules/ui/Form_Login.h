#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QLineEdit;
class QPushButton;

namespace vcm {

// "Login": the users of the site's protected area (name, password, level), kept in
// daten\login.kiv. Edits stay in memory until "Übernehmen" or "OK".
class Form_Login : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Login(QWidget *parent = nullptr);

    // One whole line per user, in the order of the list.
    const QStringList &Benutzerzeilen() const { return m_lines; }

    void LB_Aktualisieren();
    void Cbt_Hinzufügen_Click();
    void Cbt_Löschen_Click();
    void Cbt_Sortieren_Click();
    bool Cbt_Übernehmen_Click();

    static QString dataPath();

private:
    void select(int row);
    void showSelected();
    void boxChanged();

    QStringList m_lines;
    bool m_filling = false;
    QListWidget *LB_Benutzer = nullptr;
    QLineEdit *TB_Name = nullptr;
    QLineEdit *TB_Passwort = nullptr;
    QLineEdit *TB_Level = nullptr;
};

} // namespace vcm
