#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;

namespace vcm {

// "Bestellschein - Einstellungen": the order recipient, the rates of the tax groups A to D
// and the net-price flag, kept in daten\bestellen.kiv.
class Form_Bestellen : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Bestellen(QWidget *parent = nullptr);

    bool Cbt_Übernehmen_Click();

    static QString dataPath();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *TB_EMail = nullptr;
    std::array<QLineEdit *, 4> m_rates{};
    QCheckBox *CB_Netto = nullptr;
};

} // namespace vcm
