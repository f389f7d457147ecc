/*
 * The newsletter window lists the newsletter files of the project's newsletter folder, creates new
 * ones by name, and edits the subject, page, body and attachments of the selected file.
 * `m_geladen` names the file the boxes belong to, and `SaveNewsletter` writes the boxes back to it
 * before selection changes, other windows open, the window hides or a box loses focus.
 * `m_neuerName` marks the time while a new name is typed: saving is suspended and sending disabled
 * until `erstellen` or `abbrechenNeu` ends it. `m_fuellt` keeps list refills from counting as a
 * user's choice, and `aktivieren` refreshes the lists each time the window becomes active.
 */
#include "newsletter/ui/Form_Newsletter.h"

#include "common/ProjectFolder.h"
#include "common/StringArray.h"
#include "common/ui/ButtonFace.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "newsletter/core/NewsletterEinstellungen.h"
#include "newsletter/core/Newsletterdatei.h"
#include "newsletter/ui/Form_Newsletter_Senden.h"
#include "shell/ShellServices.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kTitel = QStringLiteral("Newsletter");

// Not auto-default, so Enter in a box presses none of the window's buttons.
QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}

QString ungueltigerNameText()
{
    // Shown for an invalid name, and also when an existing file cannot be removed or the new file
    // cannot be written.
    return QStringLiteral("Der Dateiname darf keines der folgenden Zeichen enthalten\r\n\r\n\\ / : * ? \" < > |\r\n");
}
} // namespace

Form_Newsletter::Form_Newsletter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_Newsletter"));
    setWindowTitle(kTitel);

    // Aktueller Newsletter
    auto *frameAktuell = new QGroupBox(QStringLiteral("Aktueller Newsletter"), this);
    frameAktuell->setObjectName(QStringLiteral("Frame_Aktueller_Newsletter"));
    File_Name = new QListWidget(frameAktuell);
    File_Name->setObjectName(QStringLiteral("File_Name"));
    File_Name->setAccessibleName(QStringLiteral("Newsletter"));
    TB_Name = new QLineEdit(frameAktuell);
    TB_Name->setObjectName(QStringLiteral("TB_Name"));
    TB_Name->setAccessibleName(QStringLiteral("Name"));
    // At most 40 characters can be typed; the name shown with its ".txt" may be longer.
    TB_Name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,40}")), TB_Name));
    Cbt_OK = button(frameAktuell, "Cbt_OK", "OK");
    auto *aktuellLayout = new QVBoxLayout(frameAktuell);
    aktuellLayout->addWidget(File_Name, 1);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(TB_Name, 1);
    nameRow->addWidget(Cbt_OK);
    aktuellLayout->addLayout(nameRow);

    // Text
    Frame_Text = new QGroupBox(QStringLiteral("Text"), this);
    Frame_Text->setObjectName(QStringLiteral("Frame_Text"));
    TB_Betreff = new QLineEdit(Frame_Text);
    TB_Betreff->setObjectName(QStringLiteral("TB_Betreff"));
    Label_Betreff = new QLabel(QStringLiteral("Betreff:"), Frame_Text);
    Label_Betreff->setObjectName(QStringLiteral("Label_Betreff"));
    Label_Betreff->setBuddy(TB_Betreff);
    TB_Seiteninhalt = new QLineEdit(Frame_Text);
    TB_Seiteninhalt->setObjectName(QStringLiteral("TB_Seiteninhalt"));
    // "|" separates the parts of the attachment and page line: a page cannot hold it.
    TB_Seiteninhalt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), TB_Seiteninhalt));
    Label_Seiteninhalt = new QLabel(QStringLiteral("HTML-Inhalt:"), Frame_Text);
    Label_Seiteninhalt->setObjectName(QStringLiteral("Label_Seiteninhalt"));
    Label_Seiteninhalt->setBuddy(TB_Seiteninhalt);
    CB_Variabel = new QComboBox(Frame_Text);
    CB_Variabel->setObjectName(QStringLiteral("CB_Variabel"));
    CB_Variabel->setAccessibleName(QStringLiteral("Variabler Text"));
    // Item 0 is the prompt; `platzhalter` turns any other item into text.
    CB_Variabel->addItems(Platzhalter::eintraegeNewsletter());
    TB_Text = new QPlainTextEdit(Frame_Text);
    TB_Text->setObjectName(QStringLiteral("TB_Text"));
    TB_Text->setAccessibleName(QStringLiteral("Text"));
    TB_Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab moves the focus instead of typing a TAB into the body.
    TB_Text->setTabChangesFocus(true);
    auto *textLayout = new QGridLayout(Frame_Text);
    textLayout->addWidget(Label_Betreff, 0, 0);
    textLayout->addWidget(TB_Betreff, 0, 1);
    textLayout->addWidget(Label_Seiteninhalt, 1, 0);
    textLayout->addWidget(TB_Seiteninhalt, 1, 1);
    textLayout->addWidget(CB_Variabel, 2, 0, 1, 2);
    textLayout->addWidget(TB_Text, 3, 0, 1, 2);
    textLayout->setRowStretch(3, 1);

    // Dateianhang
    Frame_Dateianhang = new QGroupBox(QStringLiteral("Dateianhang"), this);
    Frame_Dateianhang->setObjectName(QStringLiteral("Frame_Dateianhang"));
    Combo_Anhang = new QComboBox(Frame_Dateianhang);
    Combo_Anhang->setObjectName(QStringLiteral("Combo_Anhang"));
    Combo_Anhang->setAccessibleName(QStringLiteral("Datei hinzufügen"));
    List_Anhang = new QListWidget(Frame_Dateianhang);
    List_Anhang->setObjectName(QStringLiteral("List_Anhang"));
    List_Anhang->setAccessibleName(QStringLiteral("Dateianhang"));
    Cbt_Anhang_Loeschen = button(Frame_Dateianhang, "Cbt_Anhang_Löschen", "Löschen");
    Cbt_Datei_Manager = button(Frame_Dateianhang, "Cbt_Datei_Manager", "Dateimanager");
    auto *anhangLayout = new QVBoxLayout(Frame_Dateianhang);
    anhangLayout->addWidget(Combo_Anhang);
    anhangLayout->addWidget(List_Anhang, 1);
    auto *anhangButtons = new QHBoxLayout;
    anhangButtons->addWidget(Cbt_Anhang_Loeschen);
    anhangButtons->addWidget(Cbt_Datei_Manager);
    anhangLayout->addLayout(anhangButtons);

    // Newsletter, Adressen
    auto *frameNewsletter = new QGroupBox(QStringLiteral("Newsletter"), this);
    frameNewsletter->setObjectName(QStringLiteral("Frame_Newsletter"));
    Cbt_Senden = button(frameNewsletter, "Cbt_Senden", "Senden");
    auto *cbtLoeschen = button(frameNewsletter, "Cbt_Löschen", "Löschen");
    auto *cbtNeu = button(frameNewsletter, "CBt_Neu", "Neu");
    auto *nlLayout = new QHBoxLayout(frameNewsletter);
    nlLayout->addWidget(Cbt_Senden);
    nlLayout->addWidget(cbtLoeschen);
    nlLayout->addWidget(cbtNeu);

    auto *frameAdressen = new QGroupBox(QStringLiteral("Adressen"), this);
    frameAdressen->setObjectName(QStringLiteral("Frame_Adressen"));
    auto *adrLayout = new QGridLayout(frameAdressen);
    struct AddressButton { const char *name, *caption, *window; };
    static const AddressButton adressButtons[] = {
        {"Cbt_Bearbeiten", "Bearbeiten", "Form_Newsletter_Bearb"},
        {"Cbt_Exportieren", "Exportieren", "Form_Newsletter_Export"},
        {"Cbt_Importieren", "Importieren", "Form_Newsletter_Import"},
        {"Cbt_Aktualisieren", "Synchronisieren", "Form_Newsletter_Aktu"},
    };
    int i = 0;
    for (const AddressButton &ab : adressButtons) {
        auto *b = button(frameAdressen, ab.name, ab.caption);
        // Two buttons per row: i = 0..3 go to (0,0), (0,1), (1,0), (1,1).
        adrLayout->addWidget(b, i / 2, i % 2);
        ++i;
        const QString window = QString::fromLatin1(ab.window);
        connect(b, &QPushButton::clicked, this, [this, window] {
            // The current newsletter is saved before the other window is opened.
            SaveNewsletter();
            WindowRegistry::instance().open(window);
        });
    }

    auto *pictureObt = new QWidget(this);
    pictureObt->setObjectName(QStringLiteral("Picture_Obt"));
    auto *einstellungen = button(pictureObt, "CBt_Einstellungen", "Einstellungen");
    auto *schliessen = button(pictureObt, "Cbt_Schließen", "Schließen");
    auto *obtLayout = new QHBoxLayout(pictureObt);
    obtLayout->setContentsMargins(0, 0, 0, 0);
    obtLayout->addStretch(1);
    obtLayout->addWidget(einstellungen);
    obtLayout->addWidget(schliessen);

    auto *left = new QVBoxLayout;
    left->addWidget(frameAktuell, 1);
    left->addWidget(Frame_Dateianhang, 1);
    left->addWidget(frameNewsletter);
    left->addWidget(frameAdressen);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addWidget(Frame_Text, 3);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(pictureObt);

    // 8835 x 7605 twips. The two lists may shrink to a few rows, so that the window keeps
    // this size with the frame around it.
    for (QListWidget *list : {File_Name, List_Anhang})
        list->setMinimumHeight(40);
    // 8835 / 15 = 589 and 7605 / 15 = 507, at 15 twips per pixel.
    resize(589, 507);
    WindowRegistry::setNormalSize(this, 589, 507);

    // The selection, not the current entry: a list that gets the focus makes its first
    // entry current without choosing it.
    connect(File_Name, &QListWidget::itemSelectionChanged, this, [this] {
        // Selection changes caused by `fuelleListe` or `loeschen` refilling the list are ignored
        // here.
        if (!m_fuellt)
            auswahlGeaendert();
    });
    connect(Cbt_OK, &QPushButton::clicked, this, &Form_Newsletter::erstellen);
    connect(cbtNeu, &QPushButton::clicked, this, &Form_Newsletter::neu);
    connect(cbtLoeschen, &QPushButton::clicked, this, &Form_Newsletter::loeschen);
    connect(Cbt_Senden, &QPushButton::clicked, this, &Form_Newsletter::senden);
    connect(Combo_Anhang, &QComboBox::activated, this, &Form_Newsletter::anhangGewaehlt);
    connect(List_Anhang, &QListWidget::itemSelectionChanged, this, [this] {
        // Delete is enabled only with an attachment selected and while the attachment frame is
        // enabled.
        Cbt_Anhang_Loeschen->setEnabled(!List_Anhang->selectedItems().isEmpty() && Frame_Dateianhang->isEnabled());
    });
    connect(Cbt_Anhang_Loeschen, &QPushButton::clicked, this, &Form_Newsletter::anhangLoeschen);
    connect(Cbt_Datei_Manager, &QPushButton::clicked, this, [this] {
        SaveNewsletter();
        // The current newsletter is saved before the file manager is opened.
        ShellServices::openFileManager(3, false);
    });
    connect(CB_Variabel, &QComboBox::activated, this, &Form_Newsletter::platzhalter);
    connect(einstellungen, &QPushButton::clicked, this,
            [] { WindowRegistry::instance().openModeless(QStringLiteral("Form_Newsletter_Einst")); });
    // Closes the MDI sub-window when the form sits in one, otherwise the form itself.
    connect(schliessen, &QPushButton::clicked, this, [this] {
        SaveNewsletter();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    for (QWidget *w : std::initializer_list<QWidget *>{TB_Betreff, TB_Seiteninhalt, TB_Text})
        w->installEventFilter(this);
    // The name box is watched for Escape and Enter; losing its focus does not save.
    TB_Name->installEventFilter(this);

    // Startup state: no newsletter selected, nothing loaded, name box read-only, editing off.
    fuelleListe(QString());
    fuelleAnhaenge();
    nameSchreibgeschuetzt(true);
    Cbt_OK->setEnabled(false);
    Cbt_Anhang_Loeschen->setEnabled(false);
    setEditingEnabled(false);
    CB_Variabel->setCurrentIndex(0);
}

QListWidgetItem *Form_Newsletter::gewaehlt() const
{
    const auto items = File_Name->selectedItems();
    // The first selected item, or null when nothing is selected.
    return items.isEmpty() ? nullptr : items.first();
}

QString Form_Newsletter::pfad(const QString &datei) const
{
    return ProjectFolder::current().path(Newsletterdatei::kOrdner + QLatin1Char('\\') + datei);
}

QString Form_Newsletter::GetAbsender()
{
    // The sender is read from the settings file on each call, so a changed setting reaches the
    // next save.
    return NewsletterEinstellungen::lesen(ProjectFolder::current().path(NewsletterEinstellungen::kDatei)).absender;
}

void Form_Newsletter::GetStdText()
{
    const auto text = Standardtext::lesen(ProjectFolder::current().path(NewsletterEinstellungen::kStandardtext));
    if (!text)
        return;
    // The standard text is appended after the current body, and CR LF becomes LF for the edit box.
    QString body = TB_Text->toPlainText() + *text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    TB_Text->setPlainText(body);
}

void Form_Newsletter::setEditingEnabled(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Frame_Text, Label_Betreff, Label_Seiteninhalt, CB_Variabel,
                                                       Frame_Dateianhang, Combo_Anhang, Cbt_Datei_Manager})
        w->setEnabled(on);
    // A half-typed new name names no file that could be sent.
    Cbt_Senden->setEnabled(on && !m_neuerName);
    Cbt_Anhang_Loeschen->setEnabled(on && !List_Anhang->selectedItems().isEmpty());
}

void Form_Newsletter::nameSchreibgeschuetzt(bool readOnly)
{
    TB_Name->setReadOnly(readOnly);
    // Background role and button face make the read-only state visible.
    TB_Name->setBackgroundRole(readOnly ? QPalette::Button : QPalette::Base);
    setButtonFace(TB_Name, readOnly);
}

void Form_Newsletter::fuelleListe(const QString &auswahl)
{
    const QStringList files = NewsletterNamen::dateien(ProjectFolder::current().path(Newsletterdatei::kOrdner));
    // `m_fuellt` stays set while the list is cleared, filled and given a row, so these steps do
    // not run `auswahlGeaendert`.
    m_fuellt = true;
    File_Name->clear();
    File_Name->addItems(files);
    // `finde` ignores letter case, so "Info.TXT" finds "info.txt"; an empty or unknown name gives
    // row -1.
    const QString found = NewsletterNamen::finde(files, auswahl);
    File_Name->setCurrentRow(found.isEmpty() ? -1 : int(files.indexOf(found)));
    m_fuellt = false;
}

void Form_Newsletter::fuelleAnhaenge()
{
    // `m_anhaenge` is also the list `laden` passes on, so a file keeps only attachments present in
    // this folder.
    m_anhaenge = NewsletterNamen::anhaenge(ProjectFolder::current().path(Newsletterdatei::kAnhangOrdner));
    Combo_Anhang->clear();
    // Item 0 is a prompt, which `anhangGewaehlt` ignores.
    Combo_Anhang->addItem(QStringLiteral("Datei hinzufügen"));
    Combo_Anhang->addItems(m_anhaenge);
    Combo_Anhang->setCurrentIndex(0);
}

void Form_Newsletter::leeren()
{
    List_Anhang->clear();
    TB_Betreff->clear();
    TB_Seiteninhalt->clear();
    TB_Text->clear();
}

void Form_Newsletter::laden(const QString &datei)
{
    // Cleared first, so a failed read leaves the boxes belonging to no file and no save can write
    // them over it.
    m_geladen.clear();
    leeren();
    if (datei.isEmpty()) {
        setEditingEnabled(false);
        return;
    }
    TB_Name->setText(datei);
    const auto d = Newsletterdatei::lesen(pfad(datei), m_anhaenge);
    if (!d) {
        setEditingEnabled(false);
        MessageService::critical(this, kTitel,
                                 QStringLiteral("Die Datei ") + datei + QStringLiteral(" konnte nicht gelesen werden."));
        return;
    }
    TB_Betreff->setText(d->betreff);
    List_Anhang->addItems(d->anhaenge);
    TB_Seiteninhalt->setText(d->seite);
    TB_Text->setPlainText(QString(d->body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_geladen = datei;
    setEditingEnabled(true);
    // Saving at once rewrites the file in the form this window writes, for example without
    // attachments that the folder no longer holds.
    SaveNewsletter();
}

void Form_Newsletter::SaveNewsletter()
{
    // While a new name is typed the boxes belong to no file yet.
    if (m_geladen.isEmpty() || m_neuerName)
        return;
    Newsletterdatei d;
    d.betreff = TB_Betreff->text();
    for (int i = 0; i < List_Anhang->count(); ++i)
        d.anhaenge << List_Anhang->item(i)->text();
    d.seite = TB_Seiteninhalt->text();
    d.body = TB_Text->toPlainText();
    QString error;
    // A failed write shows the file name and the error text; the boxes keep their content.
    if (!d.schreiben(pfad(m_geladen), GetAbsender(), &error))
        MessageService::critical(this, kTitel,
                                 QStringLiteral("Die Datei ") + m_geladen
                                     + QStringLiteral(" konnte nicht gespeichert werden.\r\n") + error);
}

void Form_Newsletter::auswahlGeaendert()
{
    // Edits go into the file they belong to before another one is shown.
    SaveNewsletter();
    // Choosing a file while a name is typed ends that mode and drops the typed name.
    if (m_neuerName) {
        m_neuerName = false;
        Cbt_OK->setEnabled(false);
        nameSchreibgeschuetzt(true);
    }
    QListWidgetItem *item = gewaehlt();
    laden(item ? item->text() : QString());
}

void Form_Newsletter::aktivieren()
{
    // Guards against a nested call started from inside a pass (`laden` can show a message box).
    if (m_aktivierend)
        return;
    m_aktivierend = true;
    SaveNewsletter();
    fuelleAnhaenge();
    if (m_neuerName) {
        // Keep what is being typed; only the lists follow the folders.
        const QString current = gewaehlt() ? gewaehlt()->text() : QString();
        fuelleListe(current);
    } else {
        // With nothing loaded, the name box's text is tried, so a file of that name that appeared
        // meanwhile gets selected.
        fuelleListe(m_geladen.isEmpty() ? TB_Name->text() : m_geladen);
        QListWidgetItem *item = gewaehlt();
        // The loaded file is gone from the folder, so its name is taken out of the name box.
        if (!item && !m_geladen.isEmpty())
            TB_Name->clear();
        laden(item ? item->text() : QString());
    }
    m_aktivierend = false;
}

void Form_Newsletter::neu()
{
    // Saves before `m_neuerName` is set, because `SaveNewsletter` does nothing once it is.
    SaveNewsletter();
    m_neuerName = true;
    Cbt_OK->setEnabled(true);
    Cbt_Senden->setEnabled(false);
    TB_Name->clear();
    nameSchreibgeschuetzt(false);
    TB_Name->setFocus();
    TB_Betreff->clear();
    TB_Seiteninhalt->clear();
    TB_Text->clear();
}

void Form_Newsletter::abbrechenNeu()
{
    m_neuerName = false;
    Cbt_OK->setEnabled(false);
    nameSchreibgeschuetzt(true);
    // The boxes were emptied for the new name: show the selected newsletter's file again.
    QListWidgetItem *item = gewaehlt();
    TB_Name->setText(item ? item->text() : QString());
    laden(item ? item->text() : QString());
}

void Form_Newsletter::erstellen()
{
    if (!m_neuerName)
        return;
    const QString name = TB_Name->text();
    // An empty name keeps the focus in the box, with no message.
    if (name.isEmpty()) {
        TB_Name->setFocus();
        return;
    }
    if (!NewsletterNamen::gueltig(name)) {
        MessageService::show(this, {kTitel, ungueltigerNameText()});
        return;
    }
    // ".txt" is appended, and `finde` ignores case, so "Info" matches an existing "INFO.TXT".
    const QString datei = name + QStringLiteral(".txt");
    const QString vorhanden =
        NewsletterNamen::finde(NewsletterNamen::dateien(ProjectFolder::current().path(Newsletterdatei::kOrdner)), datei);
    if (!vorhanden.isEmpty()) {
        const auto answer = MessageService::show(
            this, {kTitel,
                   QStringLiteral("Der eingegebene Dateiname existiert bereits.\r\nSoll diese Textdatei überschrieben werden?"),
                   MessageService::Buttons::YesNo, MessageService::Icon::None, MessageService::Answer::No});
        if (answer != MessageService::Answer::Yes)
            return;
        // The old file is removed first, so the new file is written fresh under the case of the
        // typed name.
        if (!QFile::remove(pfad(vorhanden))) {
            MessageService::show(this, {kTitel, ungueltigerNameText()});
            return;
        }
    }
    // The standard text is appended to whatever the body box holds, and that body is written as
    // the new file.
    GetStdText();
    if (!Newsletterdatei::neuSchreiben(pfad(datei), TB_Text->toPlainText())) {
        MessageService::show(this, {kTitel, ungueltigerNameText()});
        return;
    }
    m_neuerName = false;
    // Cleared so that no save before `laden` can write the new text into the previously loaded
    // file.
    m_geladen.clear();
    Cbt_OK->setEnabled(false);
    nameSchreibgeschuetzt(true);
    fuelleListe(datei);
    QListWidgetItem *item = gewaehlt();
    laden(item ? item->text() : QString());
}

void Form_Newsletter::loeschen()
{
    if (File_Name->count() > 0) {
        // The row is kept so that a neighbouring newsletter can be selected after the file is
        // deleted.
        const int row = gewaehlt() ? File_Name->row(gewaehlt()) : -1;
        const QString datei = m_geladen;
        if (!datei.isEmpty()) {
            SaveNewsletter();
            QFile::remove(pfad(datei));
        }
        m_geladen.clear();
        // The list is refilled with nothing selected.
        fuelleListe(QString());
        if (File_Name->count() > 0 && row >= 0) {
            m_fuellt = true;
            // The row above the deleted one is selected: row 3 gives row 2, row 0 stays 0 through
            // `qBound`; `m_fuellt` holds back `auswahlGeaendert`, so loading is done explicitly
            // below.
            File_Name->setCurrentRow(qBound(0, row - 1, File_Name->count() - 1));
            m_fuellt = false;
            TB_Name->setText(gewaehlt()->text());
            // While a new name is typed, the boxes are not reloaded.
            if (!m_neuerName)
                laden(gewaehlt()->text());
        }
        if (File_Name->count() == 0 && !m_neuerName)
            TB_Name->clear();
    }
    // With nothing selected, the boxes are emptied and editing is turned off.
    if (!gewaehlt()) {
        m_geladen.clear();
        leeren();
        setEditingEnabled(false);
    }
}

void Form_Newsletter::senden()
{
    SaveNewsletter();
    // With no file loaded or a new name being typed, nothing can be sent.
    if (m_geladen.isEmpty() || m_neuerName)
        return;
    auto &reg = WindowRegistry::instance();
    // A send window that already exists is given the file and page before it is opened.
    if (auto *w = reg.window<Form_Newsletter_Senden>(QStringLiteral("Form_Newsletter_Senden")))
        w->setNewsletter(m_geladen, TB_Seiteninhalt->text());
    reg.open(QStringLiteral("Form_Newsletter_Senden"));
}

void Form_Newsletter::anhangGewaehlt(int index)
{
    // Index 0 is the prompt and -1 means no item.
    if (index <= 0)
        return;
    const QString name = Combo_Anhang->itemText(index);
    // The combo box goes back to the prompt after each choice.
    Combo_Anhang->setCurrentIndex(0);
    QStringList list;
    for (int i = 0; i < List_Anhang->count(); ++i)
        list << List_Anhang->item(i)->text();
    // A name already listed (exact case) is not added twice; the list is kept sorted with
    // `SortString`.
    if (!list.contains(name)) {
        list << name;
        SortString(list);
        List_Anhang->clear();
        List_Anhang->addItems(list);
    }
    SaveNewsletter();
}

void Form_Newsletter::anhangLoeschen()
{
    const auto selected = List_Anhang->selectedItems();
    const int row = selected.isEmpty() ? -1 : List_Anhang->row(selected.first());
    if (row >= 0) {
        // `takeItem` removes the item from the list, and `delete` frees it.
        delete List_Anhang->takeItem(row);
        if (List_Anhang->count() > 0)
            List_Anhang->setCurrentRow(qMin(row, List_Anhang->count() - 1));
    }
    if (List_Anhang->count() == 0)
        Cbt_Anhang_Loeschen->setEnabled(false);
    SaveNewsletter();
}

void Form_Newsletter::platzhalter(int index)
{
    // Both the prompt and an index out of range give an empty token.
    const QString token = Platzhalter::token(Platzhalter::eintraegeNewsletter(), index);
    CB_Variabel->setCurrentIndex(0);
    if (token.isEmpty())
        return;
    // The focus goes to the body first, so the token lands at its cursor.
    TB_Text->setFocus();
    TB_Text->insertPlainText(token);
}

bool Form_Newsletter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TB_Name && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            if (m_neuerName)
                abbrechenNeu();
            // Escape is consumed even when no new name is being typed.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_neuerName)
                erstellen();
            // Enter is always consumed, so it never reaches a default button.
            return true;
        }
    }
    // Focus leaving the subject, page or body box saves the file.
    if (event->type() == QEvent::FocusOut && watched != TB_Name)
        SaveNewsletter();
    return QWidget::eventFilter(watched, event);
}

bool Form_Newsletter::event(QEvent *event)
{
    // Activation is handled only while the window is visible.
    if (event->type() == QEvent::WindowActivate && isVisible())
        aktivieren();
    return QWidget::event(event);
}

void Form_Newsletter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // `m_mdiVerbunden` makes the connection once per window.
    if (sub && !m_mdiVerbunden) {
        if (QMdiArea *area = sub->mdiArea()) {
            m_mdiVerbunden = true;
            connect(area, &QMdiArea::subWindowActivated, this,
                    [this, sub](QMdiSubWindow *active) {
                        // When another sub-window becomes active, this one saves its edits first.
                        if (active == sub)
                            aktivieren();
                        else
                            SaveNewsletter();
                    });
        }
    }
}

void Form_Newsletter::hideEvent(QHideEvent *event)
{
    // Saves before the window is hidden.
    SaveNewsletter();
    QWidget::hideEvent(event);
}

} // namespace vcm
