#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace vcm {

class RichTextEditor;

// What the downloads and the gallery editor share: a list of records kept as the lines of a
// data file ("A" and one line per record), the list column with "Nach oben", "Nach unten",
// "Hinzufügen" and "Löschen", the window buttons "Dateimanager", "OK", "Abbrechen" and
// "Übernehmen", and the rule that activating the window stores and reloads the record shown.
class ListEditorWindow : public QWidget
{
    Q_OBJECT
public:
    // Rebuilds the list from the lines; selects nothing.
    virtual void LB_Aktualisieren() = 0;
    // Click of the list (also run when code selects an entry): stores the record shown,
    // then loads the selected one.
    virtual void LB_Beschreibung_Click() = 0;
    virtual void Cbt_Hinzufügen_Click() = 0;
    virtual void Cbt_DManager_Click() = 0;

    // No question is asked and the record shown is not stored first.
    void Cbt_Löschen_Click();
    // Both store the record shown, also where nothing moves.
    void Cbt_oben_Click();
    void Cbt_unten_Click();
    bool Cbt_Übernehmen_Click();
    void Cbt_OK_Click();
    void Cbt_Abbrechen_Click();
    // The window became the active child window again.
    void Form_Activate();

    bool Ladesperre = false;

    QListWidget *list() const { return m_list; }

protected:
    ListEditorWindow(const QString &title, QWidget *parent);

    // The records' lines and the index of the record shown (-1 for none).
    virtual QStringList &zeilen() = 0;
    virtual int &aktuell() = 0;
    // Stores the record shown into its line and list entry.
    virtual void speichern() = 0;
    virtual QString dataFile() const = 0;

    // The list frame at (60, 60) with the list and the bar of list buttons (twips).
    void buildListColumn(const QString &caption, int frameHeight, int listHeight, int buttonsTop);
    // The bar Picture_Obt with the window buttons (twips).
    void buildWindowButtons(int left, int top);
    // Reads the style table into the editor, selects the first style and runs its Click
    // once more.
    void loadStyles(RichTextEditor *editor);
    // Shows the lines read: the empty list, or the list with its first record loaded.
    void showLines(const QStringList &lines);
    // Selects a list entry from code; like a click, it runs the list's Click.
    void selectEntry(int index);
    bool isEmptyList();
    // The resize steps of the window buttons and the list column; false where a size would
    // be negative, which ends the layout.
    bool layoutListColumn();

    QString m_title;
    QGroupBox *m_frameListe = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_listButtons = nullptr;
    QWidget *m_buttons = nullptr;
};

} // namespace vcm
