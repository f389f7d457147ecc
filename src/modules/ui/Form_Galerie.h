#pragma once

#include "modules/listfiles/Galeriekategorie.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vcm {

class Dateiauswahlpaar;
class RichTextEditor;

// The gallery editor: the site's picture gallery, an ordered list of categories, each with
// a name, a preview text, a formatted description, a category picture and 1 to 500 pictures
// of galerie\, kept in daten\galerie.kiv.
class Form_Galerie : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Galerie(QWidget *parent = nullptr);

    // Rebuilds the list from Kategoriezeilen; the empty gallery also empties and disables
    // the detail frames. Selects nothing.
    void LB_Aktualisieren();
    // Stores the controls into the category shown and its list entry.
    void RefSpeichern();
    void SetLabel();
    // Shows picture AktuellesBild: its description, its file in the picture pair, the preview.
    void SetBild();
    void Dateizuordnung_On();
    void Dateizuordnung_Off();
    QString GetHTML();

    // Click of the list (also run when code selects an entry): stores the category shown,
    // then loads the selected one on its first picture.
    void LB_Beschreibung_Click();
    void Cbt_Hinzufügen_Click();
    void Cbt_Löschen_Click();
    void Cbt_oben_Click();
    void Cbt_unten_Click();
    void Cbt_DManager_Click();
    bool Cbt_Übernehmen_Click();
    void Cbt_OK_Click();
    void Cbt_Abbrechen_Click();
    // The picture browser.
    void Cbt_zurück_Click();
    void Cbt_vor_Click();
    void Cbt_BHinzufügen_Click();
    void Cbt_BLöschen_Click();
    void Cbt_BLinks_Click();
    void Cbt_BRechts_Click();
    // The window became the active child window again.
    void Form_Activate();

    static QString dataPath();

    // Window state.
    QStringList Kategoriezeilen{QString()};
    int AktuelleKategorie = -1;
    bool Ladesperre = false;
    // The pictures of the category shown (Bilddateien, Bildbeschreibungen, AktuellesBild).
    Bildliste Bilder;

    QListWidget *list() const { return m_list; }
    QLineEdit *name() const { return m_name; }
    QPlainTextEdit *vorschau() const { return m_vorschau; }
    QLineEdit *bildbeschreibung() const { return m_bildName; }
    QLabel *labelBPos() const { return m_labelBPos; }
    RichTextEditor *editor() const { return m_editor; }
    Dateiauswahlpaar *kategoriePaar() const { return m_katPair; }
    Dateiauswahlpaar *bildPaar() const { return m_bildPair; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void selectEntry(int index);
    void afterPictureButton(bool changed);

    QGroupBox *m_frameListe = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_listButtons = nullptr;
    QGroupBox *m_frameKategorie = nullptr;
    QLineEdit *m_name = nullptr;
    QGroupBox *m_frameVorschau = nullptr;
    QPlainTextEdit *m_vorschau = nullptr;
    Dateiauswahlpaar *m_katPair = nullptr;
    QGroupBox *m_frameEdit = nullptr;
    QLabel *m_labelBPos = nullptr;
    QLineEdit *m_bildName = nullptr;
    Dateiauswahlpaar *m_bildPair = nullptr;
    RichTextEditor *m_editor = nullptr;
    QWidget *m_buttons = nullptr;
};

} // namespace vcm
