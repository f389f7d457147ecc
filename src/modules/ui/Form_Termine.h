#pragma once

#include "modules/datafiles/DatesFile.h"

#include <QPoint>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vcm {

// "Termine": the site's list of dates (daten\termine.kiv), edited in place in a grid of six
// free-text columns through a text box that floats over the current cell.
class Form_Termine : public QWidget
{
    Q_OBJECT
public:
    // The pause after a save, so the full progress bar can be seen. Tests shorten it.
    struct Timings
    {
        int afterSave = 500;
        static Timings &current()
        {
            static Timings t;
            return t;
        }
    };

    explicit Form_Termine(QWidget *parent = nullptr);

    QTableWidget *grid() const { return MSFlexGrid1; }
    QLineEdit *eingabefeld() const { return Text1; }
    QList<DateRow> rows() const;

    void Cbt_oben_Click();
    void Cbt_unten_Click();
    void Cbt_Table_Hinzufügen_Click();
    void Cbt_Table_Löschen_Click();
    bool Cbt_Übernehmen_Click();
    void Cbt_OK_Click();
    void Cbt_Abbrechen_Click();

    // One wheel message: a negative delta scrolls towards the end. Small deltas of fine
    // wheels and touchpads add up to a notch.
    void MouseWheelScroll(int angleDelta);

    static QString dataPath();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void layoutColumns();
    void PositioniereEingabefeld();
    void followCell();
    void gridClicked();
    void textEntered();
    void moveRow(int delta);
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;

    QTableWidget *MSFlexGrid1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QWidget *Frame_Option_Tabelle = nullptr;
    QWidget *Frame_Option = nullptr;

    bool Tabellensperre = false;
    QPoint Eingabezelle{-1, -1}; // column, row
    bool m_following = false;
    int m_wheelDelta = 0;
};

} // namespace vcm
