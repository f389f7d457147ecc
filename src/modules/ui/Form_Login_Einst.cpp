/*
 * Edits the single address the site's forms are sent to. The constructor reads the data file
 * through RecipientFile::parse into TB_EMail. Cbt_Übernehmen_Click, handed to
 * SettingsWindowSupport::addButtons as the apply action, writes the box's text back through
 * RecipientFile::lines and returns whether that write succeeded.
 */
#include "modules/ui/Form_Login_Einst.h"

#include "common/ProjectFolder.h"
#include "common/ui/LineEditFilter.h"
#include "modules/datafiles/RecipientFile.h"
#include "modules/ui/SettingsWindowSupport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kTitle = QStringLiteral("Formularempfänger - Einstellungen");
}

Form_Login_Einst::Form_Login_Einst(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Login_Einst"));
    setWindowTitle(kTitle);

    auto *frame = new QGroupBox(QStringLiteral("E-Mail senden an"), this);
    frame->setObjectName(QStringLiteral("Frame_Bestellung"));
    TB_EMail = new QLineEdit(frame);
    TB_EMail->setObjectName(QStringLiteral("TB_EMail"));
    TB_EMail->setAccessibleName(frame->title());
    SettingsWindowSupport::makeOneLine(TB_EMail);
    (new QVBoxLayout(frame))->addWidget(TB_EMail);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SettingsWindowSupport::addButtons(this, [this] { return Cbt_Übernehmen_Click(); }));
    layout->addLayout(bottom);
    // The width is fixed at 360 and the height comes from the layout's size hint, so the dialog is
    // exactly as tall as its content.
    resize(360, sizeHint().height());
    LineEditFilter::showValuesWhole(this);

    TB_EMail->setText(RecipientFile::parse(SettingsWindowSupport::readDataFile(this, kTitle, dataPath())));
}

QString Form_Login_Einst::dataPath()
{
    return ProjectFolder::current().path(QStringLiteral("daten\\emailobt.kiv"));
}

bool Form_Login_Einst::Cbt_Übernehmen_Click()
{
    return SettingsWindowSupport::writeDataFile(this, kTitle, dataPath(), RecipientFile::lines(TB_EMail->text()));
}

} // namespace vcm
