#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace vcm {

// "Newsletter": the newsletter texts of newsletter\ with subject, attachments, site page
// and body. No "Übernehmen": every change is written at once into the selected
// newsletter's file (after a load, after an attachment changes, when a text box loses the
// focus, and before the window reloads on activation).
class Form_Newsletter : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Newsletter(QWidget *parent = nullptr);

    // The file name of the current newsletter ("Sommer.txt"); empty when none is selected.
    QString aktuelleDatei() const { return m_geladen; }
    bool istNeuerName() const { return m_neuerName; }

    void SaveNewsletter();
    void GetStdText();
    static QString GetAbsender();

public slots:
    // What happens each time the window becomes the active window.
    void aktivieren();
    void neu();
    void erstellen();
    void loeschen();
    void senden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void laden(const QString &datei);
    void auswahlGeaendert();
    void leeren();
    void setEditingEnabled(bool on);
    void nameSchreibgeschuetzt(bool readOnly);
    void fuelleListe(const QString &auswahl);
    void fuelleAnhaenge();
    void anhangGewaehlt(int index);
    void anhangLoeschen();
    void platzhalter(int index);
    void abbrechenNeu();
    QString pfad(const QString &datei) const;
    QListWidgetItem *gewaehlt() const;

    QListWidget *File_Name;
    QLineEdit *TB_Name;
    QPushButton *Cbt_OK;
    QGroupBox *Frame_Text;
    QLineEdit *TB_Betreff;
    QLineEdit *TB_Seiteninhalt;
    QLabel *Label_Betreff;
    QLabel *Label_Seiteninhalt;
    QComboBox *CB_Variabel;
    QPlainTextEdit *TB_Text;
    QGroupBox *Frame_Dateianhang;
    QComboBox *Combo_Anhang;
    QListWidget *List_Anhang;
    QPushButton *Cbt_Anhang_Loeschen;
    QPushButton *Cbt_Datei_Manager;
    QPushButton *Cbt_Senden;

    // The file whose content the boxes show; saves go only there.
    QString m_geladen;
    QStringList m_anhaenge;
    bool m_neuerName = false;
    bool m_fuellt = false;
    bool m_aktivierend = false;
    bool m_mdiVerbunden = false;
};

} // namespace vcm
