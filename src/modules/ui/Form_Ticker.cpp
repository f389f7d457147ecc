/*
 * Builds the ticker settings dialog, fills it once from its data file and writes it back on
 * request. The constructor lays out three group boxes (text, properties, link) and a button bar
 * whose apply action calls Cbt_Übernehmen_Click. load() runs last, after every widget exists, and
 * spreads the parsed TickerSettings over the fields. Cbt_Übernehmen_Click gathers the fields back
 * into a TickerSettings, turns it into lines with TickerFile::lines and passes them to
 * SettingsWindowSupport::writeDataFile, returning that result. Reading and writing use the same
 * path from dataPath() and the same title for their messages.
 */
#include "modules/ui/Form_Ticker.h"

#include "common/ProjectFolder.h"
#include "common/ui/LineEditFilter.h"
#include "modules/datafiles/TickerFile.h"
#include "modules/ui/SettingsWindowSupport.h"
#include "modules/ui/TextWindowSupport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vcm {

namespace {
// Used as the window title and as the title passed to the read and write helpers, so every message
// about the file names this window.
const QString kTitle = QStringLiteral("Ticker");
}

Form_Ticker::Form_Ticker(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Ticker"));
    setWindowTitle(kTitle);

    auto *frameText = new QGroupBox(QStringLiteral("Text"), this);
    frameText->setObjectName(QStringLiteral("Frame_Text"));
    TB_Text = new QLineEdit(frameText);
    TB_Text->setObjectName(QStringLiteral("TB_Text"));
    // The group box title doubles as the field's accessible name, since the field has no label of
    // its own.
    TB_Text->setAccessibleName(frameText->title());
    SettingsWindowSupport::makeOneLine(TB_Text, 10000);
    (new QVBoxLayout(frameText))->addWidget(TB_Text);

    auto *frameEig = new QGroupBox(QStringLiteral("Eigenschaften"), this);
    frameEig->setObjectName(QStringLiteral("Frame_Eigenschaften"));
    auto *grid = new QGridLayout(frameEig);
    auto *labelStatus = new QLabel(QStringLiteral("Status:"), frameEig);
    labelStatus->setObjectName(QStringLiteral("Label_Status"));
    Check_aktiv = new QCheckBox(QStringLiteral("Aktiv"), frameEig);
    Check_aktiv->setObjectName(QStringLiteral("Check_aktiv"));
    labelStatus->setBuddy(Check_aktiv);
    auto *labelGeschw = new QLabel(QStringLiteral("Geschwindigkeit:"), frameEig);
    labelGeschw->setObjectName(QStringLiteral("Label_Geschw"));
    // The box and its up-down control in one: up to three digits.
    TB_Geschw = new QSpinBox(frameEig);
    TB_Geschw->setObjectName(QStringLiteral("TB_Geschw"));
    // Three digits at most. Values outside 0 to 999 given to setValue are clamped by the spin box.
    TB_Geschw->setRange(0, 999);
    TB_Geschw->setAlignment(Qt::AlignRight);
    labelGeschw->setBuddy(TB_Geschw);
    grid->addWidget(labelStatus, 0, 0);
    grid->addWidget(Check_aktiv, 0, 1);
    grid->addWidget(labelGeschw, 1, 0);
    grid->addWidget(TB_Geschw, 1, 1);
    // The empty column 2 takes all the spare width, which keeps the labels and controls packed on
    // the left.
    grid->setColumnStretch(2, 1);

    auto *frameLink = new QGroupBox(QStringLiteral("Link"), this);
    frameLink->setObjectName(QStringLiteral("Frame1"));
    TB_Link = new QLineEdit(frameLink);
    TB_Link->setObjectName(QStringLiteral("TB_Link"));
    TB_Link->setAccessibleName(frameLink->title());
    SettingsWindowSupport::makeOneLine(TB_Link, 10000);
    Check_Link = new QCheckBox(QStringLiteral("Link"), frameLink);
    Check_Link->setObjectName(QStringLiteral("Check_Link"));
    Check_Intern = new QCheckBox(QStringLiteral("Intern"), frameLink);
    Check_Intern->setObjectName(QStringLiteral("Check_Intern"));
    Check_Target = new QCheckBox(QStringLiteral("Neues Fenster"), frameLink);
    Check_Target->setObjectName(QStringLiteral("Check_Target"));
    auto *linkLayout = new QVBoxLayout(frameLink);
    linkLayout->addWidget(TB_Link);
    auto *checks = new QHBoxLayout;
    checks->addWidget(Check_Link);
    checks->addWidget(Check_Intern);
    checks->addWidget(Check_Target);
    checks->addStretch();
    linkLayout->addLayout(checks);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frameText);
    auto *middle = new QHBoxLayout;
    middle->addWidget(frameEig);
    // Stretch factor 1 gives the link frame the remaining width, while the properties frame keeps
    // its size hint.
    middle->addWidget(frameLink, 1);
    layout->addLayout(middle);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    // The button bar reaches Cbt_Übernehmen_Click through this lambda, which returns the write
    // result to addButtons.
    bottom->addWidget(SettingsWindowSupport::addButtons(this, [this] { return Cbt_Übernehmen_Click(); }));
    layout->addLayout(bottom);
    // The width is fixed at 560 pixels and the height comes from the finished layout's size hint.
    resize(560, sizeHint().height());

    LineEditFilter::showValuesWhole(this);
    // Runs after every widget is created, because it writes into all of them.
    load();
}

QString Form_Ticker::dataPath()
{
    // Resolved against ProjectFolder::current() on every call; the path is not cached.
    return ProjectFolder::current().path(QStringLiteral("daten\\ticker.kiv"));
}

void Form_Ticker::load()
{
    // The read goes through a helper that gets this window and the title. The parsed result then
    // fills every field, with the flags set through setFlag.
    const TickerSettings s = TickerFile::parse(SettingsWindowSupport::readDataFile(this, kTitle, dataPath()));
    SettingsWindowSupport::setFlag(Check_aktiv, s.aktiv);
    // The limits of the text and the link are for typing: a longer stored value stays whole.
    TextWindowSupport::setStoredText(TB_Text, s.text);
    // Example: " 120 " becomes 120; "abc" gives 0 from toInt; "1500" is clamped to 999 by the spin
    // box, so the next save writes 999.
    TB_Geschw->setValue(s.geschw.trimmed().toInt());
    TextWindowSupport::setStoredText(TB_Link, s.link);
    // A long text is shown from its start.
    TB_Text->setCursorPosition(0);
    TB_Link->setCursorPosition(0);
    SettingsWindowSupport::setFlag(Check_Link, s.linkFlag);
    SettingsWindowSupport::setFlag(Check_Intern, s.intern);
    SettingsWindowSupport::setFlag(Check_Target, s.target);
}

bool Form_Ticker::Cbt_Übernehmen_Click()
{
    TickerSettings s;
    s.aktiv = SettingsWindowSupport::flag(Check_aktiv);
    s.text = TB_Text->text();
    // The speed is written as the spin box's plain decimal number, so a stored " 007" comes back
    // as "7" after a load and a save.
    s.geschw = QString::number(TB_Geschw->value());
    s.link = TB_Link->text();
    s.linkFlag = SettingsWindowSupport::flag(Check_Link);
    s.intern = SettingsWindowSupport::flag(Check_Intern);
    s.target = SettingsWindowSupport::flag(Check_Target);
    // The helper's success flag is returned as it stands; Form_Ticker keeps no state about the
    // write.
    return SettingsWindowSupport::writeDataFile(this, kTitle, dataPath(), TickerFile::lines(s));
}

} // namespace vcm
