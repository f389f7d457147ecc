#pragma once

#include <QDialog>

class QLineEdit;

namespace vcm {

// "Formularempfänger - Einstellungen": the address the site's forms are sent to, kept in
// daten\emailobt.kiv.
class Form_Login_Einst : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Login_Einst(QWidget *parent = nullptr);

    bool Cbt_Übernehmen_Click();

    static QString dataPath();

private:
    QLineEdit *TB_EMail = nullptr;
};

} // namespace vcm
