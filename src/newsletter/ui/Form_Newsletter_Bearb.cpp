/*
 * Edits the address book in a dialog. laden reads the book and the unsubscription list from the
 * project folder into m_adressen (one field list per address) and m_austragungen. The list widget
 * shows one entry per address, keyed by its index in m_adressen and labelled with the current sort
 * field. Choosing an entry calls zeigen to fill the boxes; each key released in a box, or each
 * edit, goes through feldGeaendert back into m_adressen and stamps the date. Adding, deleting and
 * toggling the status change only memory; uebernehmen writes everything back, and refuses if the
 * book was unreadable at load. OK closes only after a successful write.
 */
#include "newsletter/ui/Form_Newsletter_Bearb.h"

#include "common/Fields.h"
#include "common/ProjectFolder.h"
#include "common/StringArray.h"
#include "common/ui/MessageService.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace vcm {

using namespace Adressbuch;

namespace {
const QString kTitel = QStringLiteral("Newsletter - Bearbeiten");

// List entries ordered by their text ignoring letter case.
class Eintrag : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    // Both sortItems and the insertion loop in hinzufuegen use this order, so a new entry lands
    // where a full sort would put it.
    bool operator<(const QListWidgetItem &other) const override
    {
        return compareStrings(text(), other.text()) < 0;
    }
};

// Title of the address frame for the sort field; every other field, EMail included, gives the
// e-mail title.
QString frameTitel(Feld f)
{
    switch (f) {
    case Vorname: return QStringLiteral("Vorname");
    case Nachname: return QStringLiteral("Nachname");
    case Firma: return QStringLiteral("Firma");
    default: return QStringLiteral("E-Mail-Adresse");
    }
}

// The field boxes: the whole text is selected when a box gets the focus, and every key
// released in a box, whatever the key, takes its text into the address.
class FeldboxFilter : public QObject
{
public:
    FeldboxFilter(QObject *parent, std::function<void(QLineEdit *)> taste)
        : QObject(parent), m_taste(std::move(taste))
    {
    }
    // selectAll is deferred with a zero-time single shot so that it runs after the focus event has
    // been handled. Returning false lets every event reach the box as usual.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *edit = qobject_cast<QLineEdit *>(o);
        if (edit && e->type() == QEvent::FocusIn)
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        if (edit && e->type() == QEvent::KeyRelease)
            m_taste(edit);
        return false;
    }

private:
    std::function<void(QLineEdit *)> m_taste;
};
} // namespace

// One source for the whole process, created on first use; every new address ID in this dialog
// draws from it.
Zufallsquelle &Form_Newsletter_Bearb::zufall()
{
    static Zufallsquelle z = systemZufall();
    return z;
}

Form_Newsletter_Bearb::Form_Newsletter_Bearb(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Newsletter_Bearb"));
    setWindowTitle(kTitel);
    setSizeGripEnabled(true);

    // autoDefault is off so that pressing Enter in a field box does not trigger a button of the
    // dialog.
    const auto button = [](QWidget *p, const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), p);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        return b;
    };
    const auto readOnly = [](QGroupBox *frame, const char *name) {
        auto *e = new QLineEdit(frame);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAccessibleName(frame->title());
        (new QVBoxLayout(frame))->addWidget(e);
        return e;
    };

    Frame_Adressen = new QGroupBox(QStringLiteral("E-Mail-Adresse"), this);
    Frame_Adressen->setObjectName(QStringLiteral("Frame_Adressen"));
    LB_Adressen = new QListWidget(Frame_Adressen);
    LB_Adressen->setObjectName(QStringLiteral("LB_Adressen"));
    LB_Adressen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LB_Adressen->setAccessibleName(QStringLiteral("Adressen"));
    LB_Adressen->setUniformItemSizes(true);
    (new QVBoxLayout(Frame_Adressen))->addWidget(LB_Adressen);

    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("Picture_Main"));
    auto *frameSortierung = new QGroupBox(QStringLiteral("Sortierung"), main);
    auto *sortLayout = new QGridLayout(frameSortierung);
    auto *Cbt_Vorname = button(frameSortierung, "Cbt_Vorname", "Vorname");
    auto *Cbt_Nachname = button(frameSortierung, "Cbt_Nachname", "Nachname");
    auto *Cbt_Firma = button(frameSortierung, "Cbt_Firma", "Firma");
    auto *Cbt_Email = button(frameSortierung, "Cbt_Email", "E-Mail-Adresse");
    sortLayout->addWidget(Cbt_Vorname, 0, 0);
    sortLayout->addWidget(Cbt_Nachname, 0, 1);
    sortLayout->addWidget(Cbt_Firma, 1, 0);
    sortLayout->addWidget(Cbt_Email, 1, 1);
    auto *frameOptionen = new QGroupBox(QStringLiteral("Optionen"), main);
    auto *optLayout = new QHBoxLayout(frameOptionen);
    auto *Cbt_Hinzufuegen = button(frameOptionen, "Cbt_Hinzufügen", "Hinzufügen");
    auto *Cbt_Loeschen = button(frameOptionen, "Cbt_Löschen", "Löschen");
    optLayout->addWidget(Cbt_Hinzufuegen);
    optLayout->addWidget(Cbt_Loeschen);

    auto *frameId = new QGroupBox(QStringLiteral("ID"), main);
    TB_ID = readOnly(frameId, "TB_ID");
    auto *frameDatum = new QGroupBox(QStringLiteral("Zuletzt geändert"), main);
    TB_Datum = readOnly(frameDatum, "TB_Datum");
    auto *frameStatus = new QGroupBox(QStringLiteral("Status"), main);
    auto *statusLayout = new QHBoxLayout(frameStatus);
    TB_Status = new QLineEdit(frameStatus);
    TB_Status->setObjectName(QStringLiteral("TB_Status"));
    TB_Status->setReadOnly(true);
    TB_Status->setAccessibleName(frameStatus->title());
    Cbt_Status = button(frameStatus, "Cbt_Status", "Status ändern");
    statusLayout->addWidget(TB_Status, 1);
    statusLayout->addWidget(Cbt_Status);

    auto *frameDaten = new QGroupBox(QStringLiteral("Daten"), main);
    auto *datenLayout = new QGridLayout(frameDaten);
    // Only the first kEintragungFelder rows are read; box i edits field Anrede + i (see zeigen and
    // feldGeaendert), so the row order must follow the field order.
    static const char *const boxen[][2] = {
        {"TB_Anrede", "Anrede:"}, {"TB_Vorname", "Vorname:"}, {"TB_Nachname", "Nachname:"},
        {"TB_Firma", "Firma:"}, {"TB_Straße", "Straße:"}, {"TB_Land", "Land:"},
        {"TB_PLZOrt", "PLZ:"}, {"TB_Postfach", "Ort:"}, {"TB_Telefon", "Telefon:"},
        {"TB_Telefax", "Gruppe:"}, {"TB_EMail", "E-Mail-Adresse:"}};
    // Maps the box back to its position in m_boxen; a box not in the list is ignored.
    auto *filter = new FeldboxFilter(this, [this](QLineEdit *box) {
        const int i = int(m_boxen.indexOf(box));
        if (i >= 0)
            feldGeaendert(i, box->text());
    });
    for (int i = 0; i < kEintragungFelder; ++i) {
        auto *label = new QLabel(QString::fromUtf8(boxen[i][1]), frameDaten);
        auto *box = new QLineEdit(frameDaten);
        box->setObjectName(QString::fromUtf8(boxen[i][0]));
        label->setBuddy(box);
        box->installEventFilter(filter);
        datenLayout->addWidget(label, i, 0);
        datenLayout->addWidget(box, i, 1);
        m_boxen << box;
        // A paste by mouse changes the text without a key.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &t) { feldGeaendert(i, t); });
    }

    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(frameSortierung);
    mainLayout->addWidget(frameOptionen);
    mainLayout->addWidget(frameId);
    mainLayout->addWidget(frameDatum);
    mainLayout->addWidget(frameStatus);
    mainLayout->addWidget(frameDaten);
    mainLayout->addStretch(1);

    auto *unten = new QWidget(this);
    unten->setObjectName(QStringLiteral("Picture_Unten"));
    auto *untenLayout = new QHBoxLayout(unten);
    untenLayout->setContentsMargins(0, 0, 0, 0);
    auto *Cbt_Uebernehmen = button(unten, "Cbt_Übernehmen", "Übernehmen");
    auto *Cbt_Abbrechen = button(unten, "Cbt_Abbrechen", "Abbrechen");
    auto *Cbt_OK = button(unten, "Cbt_OK", "OK");
    untenLayout->addStretch(1);
    untenLayout->addWidget(Cbt_Uebernehmen);
    untenLayout->addWidget(Cbt_Abbrechen);
    untenLayout->addWidget(Cbt_OK);

    auto *rechts = new QVBoxLayout;
    rechts->addWidget(main, 1);
    rechts->addWidget(unten);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Frame_Adressen, 1);
    layout->addLayout(rechts);
    resize(640, 600);

    connect(Cbt_Vorname, &QPushButton::clicked, this, [this] { sortierenNach(Vorname); });
    connect(Cbt_Nachname, &QPushButton::clicked, this, [this] { sortierenNach(Nachname); });
    connect(Cbt_Firma, &QPushButton::clicked, this, [this] { sortierenNach(Firma); });
    connect(Cbt_Email, &QPushButton::clicked, this, [this] { sortierenNach(EMail); });
    connect(Cbt_Hinzufuegen, &QPushButton::clicked, this, &Form_Newsletter_Bearb::hinzufuegen);
    connect(Cbt_Loeschen, &QPushButton::clicked, this, &Form_Newsletter_Bearb::loeschen);
    connect(Cbt_Status, &QPushButton::clicked, this, &Form_Newsletter_Bearb::statusAendern);
    connect(Cbt_Uebernehmen, &QPushButton::clicked, this, &Form_Newsletter_Bearb::uebernehmen);
    connect(Cbt_OK, &QPushButton::clicked, this, [this] {
        if (uebernehmen())
            accept();
    });
    connect(Cbt_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(LB_Adressen, &QListWidget::currentItemChanged, this, [this] { zeigen(); });

    // Filling the list here means the first address is already shown when the dialog opens.
    laden();
}

// Appends to m_adressen without clearing it, so it relies on being called once on an empty editor.
void Form_Newsletter_Bearb::laden()
{
    const ProjectFolder &folder = ProjectFolder::current();
    const auto gelesen = Adressenbestand::lesen(folder);
    const auto &bestand = gelesen.bestand;
    // A book that exists but cannot be read is never overwritten from an empty editor; nor
    // is one whose files could not be read together.
    m_unlesbar = (!bestand && QFileInfo::exists(folder.path(kAdressen))) || !gelesen.austragungen
        || gelesen.gesperrt || !gelesen.meldung.isEmpty();
    if (bestand) {
        m_zaehler = bestand->Adresszaehler;
        m_zeile2 = bestand->zeile2;
        m_adressen.reserve(bestand->zeilen.size());
        for (const QString &z : bestand->zeilen)
            m_adressen << Adressenbestand::felderVon(z);
    }
    // A missing unsubscription list becomes empty here; saving is already blocked by m_unlesbar in
    // that case.
    m_austragungen = gelesen.austragungen.value_or(QStringList());
    // Sorts by e-mail and selects row 0, which shows that address through currentItemChanged.
    sortierenNach(EMail);
    if (!gelesen.meldung.isEmpty())
        MessageService::exclamation(this, kTitel, gelesen.meldung);
}

// The item keeps the index into m_adressen under Qt::UserRole, so sorting never moves the data.
// Removing from m_adressen shifts these indexes, which is why loeschen rebuilds every item.
QListWidgetItem *Form_Newsletter_Bearb::eintragFuer(qsizetype index, const QString &text) const
{
    auto *item = new Eintrag(text);
    item->setData(Qt::UserRole, qlonglong(index));
    return item;
}

void Form_Newsletter_Bearb::Sortieren()
{
    // Blocked so that clearing and refilling does not fire currentItemChanged into zeigen; the
    // boxes and lines are emptied because no entry is current afterwards.
    const QSignalBlocker block(LB_Adressen);
    LB_Adressen->clear();
    for (QLineEdit *b : std::as_const(m_boxen))
        b->clear();
    TB_Status->clear();
    TB_Datum->clear();
    TB_ID->clear();
    for (qsizetype i = 0; i < m_adressen.size(); ++i)
        LB_Adressen->addItem(eintragFuer(i, m_adressen[i][m_sortierfeld]));
    LB_Adressen->sortItems();
    // With no addresses, the frame keeps its previous title.
    if (!m_adressen.isEmpty())
        Frame_Adressen->setTitle(frameTitel(m_sortierfeld));
}

void Form_Newsletter_Bearb::sortierenNach(Feld feld)
{
    m_sortierfeld = feld;
    Sortieren();
    // The blocker from Sortieren has ended, so selecting row 0 triggers zeigen.
    if (LB_Adressen->count() > 0)
        LB_Adressen->setCurrentRow(0);
}

qsizetype Form_Newsletter_Bearb::aktuellerIndex() const
{
    const QListWidgetItem *item = LB_Adressen->currentItem();
    if (!item)
        return -1;
    const qsizetype i = item->data(Qt::UserRole).toLongLong();
    // Returns -1 when no entry is current or its stored index is outside m_adressen.
    return i >= 0 && i < m_adressen.size() ? i : -1;
}

bool Form_Newsletter_Bearb::ausgetragen(const QString &id) const
{
    // Compared trimmed, so an entry " 123 " matches the ID "123".
    const QString gesucht = id.trimmed();
    for (const QString &z : m_austragungen)
        if (z.trimmed() == gesucht)
            return true;
    return false;
}

void Form_Newsletter_Bearb::zeigen()
{
    const qsizetype i = aktuellerIndex();
    if (i < 0)
        return;
    const QStringList &a = m_adressen[i];
    // Box b shows field Anrede + b; date, ID and status are shown in their own read-only lines.
    for (int b = 0; b < kEintragungFelder; ++b)
        m_boxen[b]->setText(a[Anrede + b]);
    TB_Datum->setText(a[Datum]);
    TB_ID->setText(a[ID]);
    TB_Status->setText(ausgetragen(a[ID]) ? kStatusAusgetragen : kStatusNormal);
}

void Form_Newsletter_Bearb::feldGeaendert(int box, const QString &text)
{
    // A field holds no TAB and no line break: pasted ones become blanks.
    QString sauber = text;
    // E.g. a pasted "a\tb" is shown and stored as "a b". setText does not emit textEdited, so this
    // does not call feldGeaendert again; the cursor goes back to its old position.
    if (sauber.contains(QLatin1Char('\t')) || sauber.contains(QLatin1Char('\r')) || sauber.contains(QLatin1Char('\n'))) {
        sauber = Fields::oneLine(sauber, QStringLiteral(" "));
        sauber.replace(QLatin1Char('\t'), QLatin1Char(' '));
        QLineEdit *b = m_boxen[box];
        const int pos = b->cursorPosition();
        b->setText(sauber);
        b->setCursorPosition(pos);
    }
    const qsizetype i = aktuellerIndex();
    if (i < 0)
        return;
    const int feld = Anrede + box;
    m_adressen[i][feld] = sauber;
    // Only the label changes; the list is not re-sorted, so the entry stays where it is until the
    // next sort.
    if (feld == m_sortierfeld)
        LB_Adressen->currentItem()->setText(sauber);
    // Every call refreshes the timestamp, including a key release that left the text unchanged.
    m_adressen[i][Datum] = Zeitstempel();
    TB_Datum->setText(m_adressen[i][Datum]);
}

void Form_Newsletter_Bearb::hinzufuegen()
{
    const auto id = NeueAdressId(m_zaehler, zufall());
    // Without a new ID nothing is added and the list stays as it was.
    if (!id) {
        MessageService::exclamation(this, kTitel,
                                    keineAdressIdMehr() + QStringLiteral("\r\nDie Adresse wurde nicht angelegt."));
        return;
    }
    // Placeholder values; "@Neu" fills the e-mail field.
    QStringList a(Feldanzahl);
    a[ID] = *id;
    a[Datum] = Zeitstempel();
    a[Vorname] = a[Nachname] = a[Firma] = QStringLiteral("Neu");
    a[EMail] = QStringLiteral("@Neu");
    m_adressen << a;
    Eintrag *item = static_cast<Eintrag *>(eintragFuer(m_adressen.size() - 1, a[m_sortierfeld]));
    int row = 0;
    // Stops at the first row that sorts after the new entry, so equal texts go behind the existing
    // ones. E.g. rows Anna, Neu, Zoe and a new "Neu" give row 2, in front of Zoe.
    while (row < LB_Adressen->count() && !(*item < *LB_Adressen->item(row)))
        ++row;
    LB_Adressen->insertItem(row, item);
    LB_Adressen->clearSelection();
    LB_Adressen->setCurrentItem(item);
    item->setSelected(true);
    zeigen();
    m_boxen[0]->setFocus();
}

void Form_Newsletter_Bearb::loeschen()
{
    const QList<QListWidgetItem *> auswahl = LB_Adressen->selectedItems();
    if (auswahl.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The row is kept, then clamped after the rebuild. E.g. row 5 of 6 with two entries deleted
    // gives row 3, the last of the 4 left.
    const int position = LB_Adressen->currentRow();
    QStringList ids;
    for (const QListWidgetItem *item : auswahl) {
        const qsizetype i = item->data(Qt::UserRole).toLongLong();
        if (i >= 0 && i < m_adressen.size())
            ids << m_adressen[i][ID];
    }
    // Each selected entry removes the first address with its ID, all in one pass.
    QHash<QString, int> offen;
    for (const QString &id : std::as_const(ids))
        ++offen[id];
    // E.g. two addresses share ID "7" and one of them is selected: offen["7"] is 1, so only the
    // first of them in m_adressen is removed, whichever was selected. IDs of deleted addresses
    // stay in m_austragungen.
    m_adressen.removeIf([&offen](const QStringList &a) {
        const auto it = offen.find(a[ID]);
        if (it == offen.end() || it.value() == 0)
            return false;
        --it.value();
        return true;
    });
    Sortieren();
    if (LB_Adressen->count() > 0) {
        LB_Adressen->setCurrentRow(qMin(qMax(position, 0), LB_Adressen->count() - 1));
        zeigen();
    }
    QApplication::restoreOverrideCursor();
}

void Form_Newsletter_Bearb::statusAendern()
{
    const qsizetype i = aktuellerIndex();
    if (i < 0)
        return;
    const QString id = m_adressen[i][ID];
    // Chooses by the status text shown by zeigen, not by a fresh lookup.
    if (TB_Status->text() == kStatusAusgetragen) {
        // Scans from the end and removes one entry only, so an ID listed twice needs two clicks to
        // show as normal again.
        for (qsizetype z = m_austragungen.size() - 1; z >= 0; --z) {
            if (m_austragungen[z].trimmed() == id.trimmed()) {
                m_austragungen.removeAt(z);
                break;
            }
        }
    } else {
        // Appends the untrimmed ID; ausgetragen compares trimmed, so the status line changes at
        // once.
        m_austragungen << id;
    }
    zeigen();
    LB_Adressen->setFocus();
}

bool Form_Newsletter_Bearb::uebernehmen()
{
    const ProjectFolder &folder = ProjectFolder::current();
    // Set in laden; it stays set for the whole dialog, so no edit can make saving possible again.
    if (m_unlesbar) {
        MessageService::exclamation(this, kTitel,
                                    QStringLiteral("Der Adressenbestand konnte nicht gelesen werden\r\n"
                                                   "und wird daher nicht überschrieben!"));
        return false;
    }
    // The whole book is rebuilt from memory, with the counter and the second line as read in laden
    // and the counter as advanced by hinzufuegen.
    Adressenbestand b;
    b.Adresszaehler = m_zaehler;
    b.zeile2 = m_zeile2;
    b.zeilen.reserve(m_adressen.size());
    for (const QStringList &a : std::as_const(m_adressen))
        b.zeilen << Adressenbestand::zeileAus(a);
    const auto g = b.schreibenMit(folder, m_austragungen);
    if (!g.ok)
        MessageService::exclamation(this, kTitel, QStringLiteral("Die Datei %1 kann nicht gespeichert werden!")
                                                      .arg(g.idout ? kIdOut : kAdressen));
    // false stops the OK button from closing the dialog, so the edits are kept for another try.
    return g.ok;
}

} // namespace vcm
