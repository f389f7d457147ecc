/*
 * Edits the list of users read from the data file. m_lines holds one whole line per user, the list
 * widget shows only their names, and the three boxes show and edit the line of the selected row.
 * Selecting a row runs showSelected, which fills the boxes; typing in a box goes through
 * boxChanged back into m_lines and the list entry. Add, delete and sort change m_lines, rebuild
 * the list with LB_Aktualisieren and then pick a row with select. The file is written only by
 * Cbt_Übernehmen_Click, which is handed to SettingsWindowSupport::addButtons as the apply action.
 */
#include "modules/ui/Form_Login.h"

#include "common/ProjectFolder.h"
#include "common/StringArray.h"
#include "common/ui/LineEditFilter.h"
#include "modules/datafiles/UsersFile.h"
#include "modules/ui/SettingsWindowSupport.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kTitle = QStringLiteral("Login");

// Gaining the focus selects a box's whole text, also when it comes from a mouse click.
class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;
    // The selection is posted with a zero-time timer so it runs after the focus event has been
    // handled; a click's own mouse handling would otherwise place the cursor and drop the
    // selection. Returning false lets the box still handle the event itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    }
};
} // namespace

Form_Login::Form_Login(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Login"));
    setWindowTitle(kTitle);

    auto *frameUsers = new QGroupBox(QStringLiteral("Berechtigte Personen"), this);
    frameUsers->setObjectName(QStringLiteral("Frame_Benutzer"));
    LB_Benutzer = new QListWidget(frameUsers);
    LB_Benutzer->setObjectName(QStringLiteral("LB_Benutzer"));
    LB_Benutzer->setAccessibleName(frameUsers->title());
    auto *buttons = new QWidget(frameUsers);
    buttons->setObjectName(QStringLiteral("Picture_Buttons"));
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // With autoDefault off, none of these buttons becomes the dialog's default button, which Enter
    // in a box would press.
    auto makeButton = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, buttons);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        buttonRow->addWidget(b);
        return b;
    };
    connect(makeButton("Cbt_Hinzufügen", QStringLiteral("Hinzufügen")), &QPushButton::clicked, this,
            &Form_Login::Cbt_Hinzufügen_Click);
    connect(makeButton("Cbt_Löschen", QStringLiteral("Löschen")), &QPushButton::clicked, this,
            &Form_Login::Cbt_Löschen_Click);
    connect(makeButton("Cbt_Sortieren", QStringLiteral("Sortieren")), &QPushButton::clicked, this,
            &Form_Login::Cbt_Sortieren_Click);
    buttonRow->addStretch();
    auto *usersLayout = new QVBoxLayout(frameUsers);
    usersLayout->addWidget(LB_Benutzer);
    usersLayout->addWidget(buttons);

    auto *frameData = new QGroupBox(QStringLiteral("Benutzerdaten"), this);
    frameData->setObjectName(QStringLiteral("Frame_Benutzerdaten"));
    auto *form = new QFormLayout(frameData);
    // One filter object serves all three boxes and is owned by the dialog.
    auto *focusSelect = new SelectAllOnFocus(this);
    auto makeBox = [&](const char *name, const char *labelName, const QString &caption) {
        auto *box = new QLineEdit(frameData);
        box->setObjectName(QString::fromUtf8(name));
        auto *label = new QLabel(caption, frameData);
        label->setObjectName(QString::fromUtf8(labelName));
        label->setBuddy(box);
        form->addRow(label, box);
        box->installEventFilter(focusSelect);
        // Every change of a box's text reaches boxChanged, including setText from code;
        // showSelected guards against that with m_filling.
        connect(box, &QLineEdit::textChanged, this, &Form_Login::boxChanged);
        return box;
    };
    TB_Name = makeBox("TB_Name", "Label_Name", QStringLiteral("Name:"));
    TB_Passwort = makeBox("TB_Passwort", "Label_Passwort", QStringLiteral("Passwort:"));
    TB_Level = makeBox("TB_Level", "Label_Level", QStringLiteral("Level:"));
    TB_Passwort->setEchoMode(QLineEdit::Password);
    SettingsWindowSupport::makeOneLine(TB_Name);
    SettingsWindowSupport::makeOneLine(TB_Passwort);
    // TB_Level gets UsersFile's key filter, which looks only at the typed character, and
    // UsersFile's filter for whole texts such as pastes.
    LineEditFilter::install(
        TB_Level, [](const QString &, QChar c) { return UsersFile::filterLevelKey(c); }, UsersFile::filterLevelText);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frameUsers, 1);
    layout->addWidget(frameData);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SettingsWindowSupport::addButtons(this, [this] { return Cbt_Übernehmen_Click(); }));
    layout->addLayout(bottom);
    resize(340, 420);
    LineEditFilter::showValuesWhole(this);

    // Connected only after the widgets are built. LB_Aktualisieren and select block this signal
    // and call showSelected themselves.
    connect(LB_Benutzer, &QListWidget::currentRowChanged, this, &Form_Login::showSelected);

    // The file is read once, when the dialog opens; every later edit works on m_lines.
    m_lines = UsersFile::parse(SettingsWindowSupport::readDataFile(this, kTitle, dataPath()));
    LB_Aktualisieren();
    // On an empty file, select clamps row 0 to -1, so no row is current and the boxes come up
    // empty and disabled.
    select(0);
}

QString Form_Login::dataPath()
{
    return ProjectFolder::current().path(QStringLiteral("daten\\login.kiv"));
}

void Form_Login::LB_Aktualisieren()
{
    // Blocking keeps clear() and addItem from emitting currentRowChanged, which would run
    // showSelected while the list is half built. Callers choose the row afterwards with select.
    const QSignalBlocker block(LB_Benutzer);
    LB_Benutzer->clear();
    for (const QString &line : std::as_const(m_lines))
        LB_Benutzer->addItem(Benutzereintrag::fromLine(line).name);
}

// A row past the end is clamped to the last one, e.g. row 5 with 3 lines becomes 2. The signal is
// blocked so that showSelected runs exactly once, through the explicit call below.
void Form_Login::select(int row)
{
    if (row >= m_lines.size())
        row = int(m_lines.size()) - 1;
    {
        const QSignalBlocker block(LB_Benutzer);
        LB_Benutzer->setCurrentRow(row);
    }
    showSelected();
}

void Form_Login::showSelected()
{
    const int row = LB_Benutzer->currentRow();
    const bool selected = row >= 0 && row < m_lines.size();
    // Without a selected user there is no line the boxes could change.
    for (QLineEdit *box : {TB_Name, TB_Passwort, TB_Level})
        box->setEnabled(selected);
    // With no row selected, the boxes are filled from a default-constructed Benutzereintrag.
    const Benutzereintrag e = selected ? Benutzereintrag::fromLine(m_lines[row]) : Benutzereintrag();
    // Without the flag, the first setText would make boxChanged rewrite the line from the new name
    // and the previous user's password and level.
    m_filling = true;
    TB_Name->setText(e.name);
    TB_Passwort->setText(e.passwort);
    TB_Level->setText(e.level);
    m_filling = false;
}

void Form_Login::boxChanged()
{
    if (m_filling)
        return;
    const int row = LB_Benutzer->currentRow();
    if (row < 0 || row >= m_lines.size())
        return;
    // The line is rebuilt from all three boxes, while the list entry only takes the name.
    m_lines[row] = Benutzereintrag{TB_Name->text(), TB_Passwort->text(), TB_Level->text()}.line();
    if (QListWidgetItem *item = LB_Benutzer->item(row))
        item->setText(TB_Name->text());
}

void Form_Login::Cbt_Hinzufügen_Click()
{
    // A new user is appended with the name "Neu", UsersFile's initial password and level "0", then
    // selected with its name ready to be typed over.
    m_lines << Benutzereintrag{QStringLiteral("Neu"), UsersFile::initialPassword(), QStringLiteral("0")}.line();
    LB_Aktualisieren();
    select(int(m_lines.size()) - 1);
    TB_Name->setFocus();
    TB_Name->selectAll();
}

void Form_Login::Cbt_Löschen_Click()
{
    const int row = LB_Benutzer->currentRow();
    // Deleting is refused while only one user is left or no row is current, so this button never
    // empties the list.
    if (m_lines.size() <= 1 || row < 0)
        return;
    DeleteString(m_lines, row);
    LB_Aktualisieren();
    select(row); // the last entry gone: its predecessor
}

void Form_Login::Cbt_Sortieren_Click()
{
    const int row = LB_Benutzer->currentRow();
    // The whole line is kept, because sorting moves it. Afterwards indexOf finds the first equal
    // line, so of two identical users the first one is selected.
    const QString selected = row >= 0 && row < m_lines.size() ? m_lines[row] : QString();
    SortString(m_lines);
    LB_Aktualisieren();
    if (row >= 0)
        select(int(m_lines.indexOf(selected)));
}

bool Form_Login::Cbt_Übernehmen_Click()
{
    // Returns whether the write succeeded; UsersFile::lines turns the in-memory lines into the
    // file's lines.
    return SettingsWindowSupport::writeDataFile(this, kTitle, dataPath(), UsersFile::lines(m_lines));
}

} // namespace vcm
