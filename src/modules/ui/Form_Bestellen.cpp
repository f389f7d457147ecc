/*
 * Builds the order form settings dialog from layouts: the recipient address, four rate boxes for
 * tax groups A to D, the net-price checkbox, and the shared buttons whose Apply runs
 * Cbt_Übernehmen_Click. The constructor parses bestellen.kiv with OrderFormFile and fills the
 * controls. Apply collects them back into an OrderFormSettings and writes its lines. Each rate box
 * is guarded three ways: a key and paste filter, a textChanged handler that cuts surplus decimals,
 * and the dialog's event filter, which passes the text through TaxRate::leaveBox when the focus
 * moves to another control.
 */
#include "modules/ui/Form_Bestellen.h"

#include "common/InputRules.h"
#include "common/ProjectFolder.h"
#include "common/ui/LineEditFilter.h"
#include "modules/datafiles/OrderFormFile.h"
#include "modules/ui/SettingsWindowSupport.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kTitle = QStringLiteral("Bestellschein - Einstellungen");
}

Form_Bestellen::Form_Bestellen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Bestellen"));
    setWindowTitle(kTitle);

    auto *frameMail = new QGroupBox(QStringLiteral("Bestellung senden an"), this);
    frameMail->setObjectName(QStringLiteral("Frame_Bestellung"));
    TB_EMail = new QLineEdit(frameMail);
    TB_EMail->setObjectName(QStringLiteral("TB_EMail"));
    TB_EMail->setAccessibleName(frameMail->title());
    SettingsWindowSupport::makeOneLine(TB_EMail);
    (new QVBoxLayout(frameMail))->addWidget(TB_EMail);

    auto *frameTax = new QGroupBox(QStringLiteral("Umsatzsteuergruppen in %"), this);
    frameTax->setObjectName(QStringLiteral("Frame_Umsatzsteuer"));
    auto *grid = new QGridLayout(frameTax);
    // The group letter is letters[i], so the boxes are named TB_GruppeA to TB_GruppeD in order.
    const char *letters = "ABCD";
    for (int i = 0; i < 4; ++i) {
        const QString letter = QString(QLatin1Char(letters[i]));
        auto *label = new QLabel(QStringLiteral("Gruppe ") + letter, frameTax);
        label->setObjectName(QStringLiteral("Label_Gruppe") + letter);
        auto *box = new QLineEdit(frameTax);
        box->setObjectName(QStringLiteral("TB_Gruppe") + letter);
        label->setBuddy(box);
        // Two groups per row, each label followed by its box: i=0 gives row 0, columns 0/1; i=1
        // gives row 0, columns 2/3; i=2 gives row 1, columns 0/1; i=3 gives row 1, columns 2/3.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
        // Typed and pasted text alike: digits and one decimal comma ("." becomes ",").
        LineEditFilter::install(box, InputRules::filterPriceKey,
                                [](const QString &t) { return InputRules::filterPriceText(QString(), t); });
        // At most two decimals, also for what the file or the program puts in.
        // The box's own text: after a paste the signal may still carry the unfiltered one.
        connect(box, &QLineEdit::textChanged, box, [box] {
            const QString text = box->text();
            const QString cut = TaxRate::cutDecimals(text);
            // setText fires textChanged again, but the cut text then equals the box text, so the
            // handler stops after one round. The caret goes to the end of the shortened text.
            if (cut != text) {
                box->setText(cut);
                box->setCursorPosition(int(cut.size()));
            }
        });
        // The dialog watches each rate box for FocusOut; see eventFilter.
        box->installEventFilter(this);
        // m_rates holds the boxes in group order A to D, the same order as
        // OrderFormSettings::rates in loading and in Apply.
        m_rates[i] = box;
    }

    CB_Netto = new QCheckBox(QStringLiteral("Immer Nettopreise anzeigen"), this);
    CB_Netto->setObjectName(QStringLiteral("CB_Netto"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frameMail);
    layout->addWidget(frameTax);
    layout->addWidget(CB_Netto);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SettingsWindowSupport::addButtons(this, [this] { return Cbt_Übernehmen_Click(); }));
    layout->addLayout(bottom);
    // The width is 400 pixels; the height comes from the layout's hint.
    resize(400, sizeHint().height());
    LineEditFilter::showValuesWhole(this);

    // The controls are filled only after every rate box's filters and handlers are connected.
    const OrderFormSettings s = OrderFormFile::parse(SettingsWindowSupport::readDataFile(this, kTitle, dataPath()));
    TB_EMail->setText(s.email);
    for (int i = 0; i < 4; ++i)
        m_rates[i]->setText(s.rates[i]);
    SettingsWindowSupport::setFlag(CB_Netto, s.netto);
}

QString Form_Bestellen::dataPath()
{
    return ProjectFolder::current().path(QStringLiteral("daten\\bestellen.kiv"));
}

// The FocusOut test comes first in the && below, so the cast to QFocusEvent is only reached for
// focus events. The base result is returned, so this filter never consumes an event.
bool Form_Bestellen::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the box for another control completes it; the window losing the focus does
    // not, nor does a menu opening over it (the box's own context menu, to paste).
    const auto leaving = [event] {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    if (event->type() == QEvent::FocusOut && leaving()) {
        // qobject_cast guards the cast, although only the rate boxes are watched.
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->setText(TaxRate::leaveBox(box->text()));
    }
    return QDialog::eventFilter(watched, event);
}

// Builds the settings from the controls in the same field order the constructor filled them.
// Returns writeDataFile's result, which the Apply callback passed to addButtons receives.
bool Form_Bestellen::Cbt_Übernehmen_Click()
{
    OrderFormSettings s;
    s.email = TB_EMail->text();
    for (int i = 0; i < 4; ++i)
        s.rates[i] = m_rates[i]->text();
    s.netto = SettingsWindowSupport::flag(CB_Netto);
    return SettingsWindowSupport::writeDataFile(this, kTitle, dataPath(), OrderFormFile::lines(s));
}

} // namespace vcm
