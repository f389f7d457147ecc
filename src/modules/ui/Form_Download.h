#pragma once

#include "modules/ui/ListEditorWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace vcm {

class Dateiauswahlpaar;
class RichTextEditor;

// The downloads editor: the entries of the site's download page (files of download\ under a
// category with a formatted description, and headlines), kept in daten\download.kiv.
class Form_Download : public ListEditorWindow
{
    Q_OBJECT
public:
    explicit Form_Download(QWidget *parent = nullptr);

    // Rebuilds the list from Downloadzeilen; selects nothing.
    void LB_Aktualisieren() override;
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
    void LB_Beschreibung_Click() override;
    void Cbt_Hinzufügen_Click() override;
    void Cbt_DManager_Click() override;
    // The toolbar key "Headline": file entry <-> headline.
    void Headline_Click();

    static QString dataPath();

    // Window state.
    QStringList Downloadzeilen{QString()};
    int AktuellerEintrag = -1;
    QString AktuelleEintragsart;
    QString EintragHTML;
    QString EintragRTF;

    QLineEdit *kategorie() const { return m_kategorie; }
    RichTextEditor *editor() const { return m_editor; }
    Dateiauswahlpaar *pair() const { return m_pair; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    QStringList &zeilen() override { return Downloadzeilen; }
    int &aktuell() override { return AktuellerEintrag; }
    void speichern() override { DownSpeichern(); }
    QString dataFile() const override { return dataPath(); }

private:
    void load();
    QString listText(const QString &line) const;

    QGroupBox *m_frameKategorie = nullptr;
    QLineEdit *m_kategorie = nullptr;
    QGroupBox *m_frameDatei = nullptr;
    QLabel *m_labelPath = nullptr;
    QLabel *m_labelDatei = nullptr;
    Dateiauswahlpaar *m_pair = nullptr;
    RichTextEditor *m_editor = nullptr;
};

} // namespace vcm
