#pragma once

#include "modules/listfiles/Galeriekategorie.h"
#include "modules/ui/ListEditorWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vcm {

class Dateiauswahlpaar;
class RichTextEditor;

// The gallery editor: the site's picture gallery, an ordered list of categories, each with
// a name, a preview text, a formatted description, a category picture and 1 to 500 pictures
// of galerie\, kept in daten\galerie.kiv.
class Form_Galerie : public ListEditorWindow
{
    Q_OBJECT
public:
    explicit Form_Galerie(QWidget *parent = nullptr);

    // Rebuilds the list from Kategoriezeilen; the empty gallery also empties and disables
    // the detail frames. Selects nothing.
    void LB_Aktualisieren() override;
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
    void LB_Beschreibung_Click() override;
    void Cbt_Hinzufügen_Click() override;
    void Cbt_DManager_Click() override;
    // The picture browser.
    void Cbt_zurück_Click();
    void Cbt_vor_Click();
    void Cbt_BHinzufügen_Click();
    void Cbt_BLöschen_Click();
    void Cbt_BLinks_Click();
    void Cbt_BRechts_Click();

    static QString dataPath();

    // Window state.
    QStringList Kategoriezeilen{QString()};
    int AktuelleKategorie = -1;
    // The pictures of the category shown (Bilddateien, Bildbeschreibungen, AktuellesBild).
    Bildliste Bilder;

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
    QStringList &zeilen() override { return Kategoriezeilen; }
    int &aktuell() override { return AktuelleKategorie; }
    void speichern() override { RefSpeichern(); }
    QString dataFile() const override { return dataPath(); }

private:
    void load();
    void afterPictureButton(bool changed);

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
};

} // namespace vcm
