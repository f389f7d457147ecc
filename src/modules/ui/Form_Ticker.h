#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace vcm {

// "Ticker": the settings of the site's news ticker in daten\ticker.kiv.
class Form_Ticker : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Ticker(QWidget *parent = nullptr);

    bool Cbt_Übernehmen_Click();

    static QString dataPath();

private:
    void load();

    QLineEdit *TB_Text = nullptr;
    QCheckBox *Check_aktiv = nullptr;
    QSpinBox *TB_Geschw = nullptr;
    QLineEdit *TB_Link = nullptr;
    QCheckBox *Check_Link = nullptr;
    QCheckBox *Check_Intern = nullptr;
    QCheckBox *Check_Target = nullptr;
};

} // namespace vcm
