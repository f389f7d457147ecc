#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vcm {

class Dateiauswahlpaar;
class RichTextEditor;

// The downloads editor: the entries of the site's download page (files of download\ under a
// category with a formatted description, and headlines), kept in daten\download.kiv.
class Form_Download : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Download(QWidget *parent = nullptr);

    // Rebuilds the list from Downloadzeilen; selects nothing.
    void LB_Aktualisieren();
    void Dateizuordnung_On();
    void Dateizuordnung_Off();
    void Headline_On();
    void Headline_Off();
    // Stores the entry shown into its line.
    void DownSpeichern();
    QString GetHTML();

    // The folder and file choice of an entry.
    void Dateiauswahl_Setzen(const QString &value);
    QString Dateiauswahl_Lesen() const;

    // Click of the list (also run when code selects an entry): stores the entry shown,
    // then loads the selected one.
    void LB_Beschreibung_Click();
    void Cbt_oben_Click();
    void Cbt_unten_Click();
    void Cbt_Hinzufügen_Click();
    void Cbt_Löschen_Click();
    void Cbt_DManager_Click();
    bool Cbt_Übernehmen_Click();
    void Cbt_OK_Click();
    void Cbt_Abbrechen_Click();
    // The toolbar key "Headline": file entry <-> headline.
    void Headline_Click();
    // The window became the active child window again.
    void Form_Activate();

    static QString dataPath();

    // Window state.
    QStringList Downloadzeilen{QString()};
    int AktuellerEintrag = -1;
    QString AktuelleEintragsart;
    QString EintragHTML;
    QString EintragRTF;
    bool Ladesperre = false;

    QListWidget *list() const { return m_list; }
    QLineEdit *kategorie() const { return m_kategorie; }
    RichTextEditor *editor() const { return m_editor; }
    Dateiauswahlpaar *pair() const { return m_pair; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    // Selects a list entry from code; like a click, it runs the list's Click.
    void selectEntry(int index);
    QString listText(const QString &line) const;

    QGroupBox *m_frameListe = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_listButtons = nullptr;
    QGroupBox *m_frameKategorie = nullptr;
    QLineEdit *m_kategorie = nullptr;
    QGroupBox *m_frameDatei = nullptr;
    QLabel *m_labelPath = nullptr;
    QLabel *m_labelDatei = nullptr;
    Dateiauswahlpaar *m_pair = nullptr;
    RichTextEditor *m_editor = nullptr;
    QWidget *m_buttons = nullptr;
};

} // namespace vcm
