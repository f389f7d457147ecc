/*
 * Lets the user pick areas and publish them to the server through TransferEngine, and shows the
 * run's log, progress and an overwrite option. In the list, "Alle Bereiche" and the single areas
 * exclude each other; selectedSections() turns the choice into "[AREA]" section names.
 * aktualisieren() hooks lambdas into the engine's callbacks and then runs StarteAktualisierung
 * synchronously. The callbacks collect text and progress, and the engine's pumpEvents calls show
 * them at most every kShowIntervalMs and process UI events at most every kPumpIntervalMs, which is
 * how an "Abbrechen" click reaches the engine. The destructor unhooks the callbacks, and closing
 * only hides the window.
 */
#include "transfer/ui/Form_Aktualisieren.h"

#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "transfer/engine/TransferEngine.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace vcm {

namespace {
// Most characters the status box keeps. The pending queue may grow to four times this before it is
// trimmed.
constexpr int kStatusLimit = 15000;
}

QStringList Form_Aktualisieren::bereiche()
{
    return {QStringLiteral("Alle Bereiche"), QStringLiteral("Seitenmanager"), QStringLiteral("Benutzerverwaltung"),
            QStringLiteral("Download"), QStringLiteral("Galerie"), QStringLiteral("Termine"),
            QStringLiteral("Ticker"), QStringLiteral("Einstellungen"), QStringLiteral("Newsletter - Dateianhang"),
            QStringLiteral("Externe Elemente")};
}

QString Form_Aktualisieren::sectionOf(int entry)
{
    // value() gives an empty string for an index out of range. For example, sectionOf(1) is
    // "[SEITENMANAGER]" and sectionOf(10) is "[]".
    return QLatin1Char('[') + bereiche().value(entry).toUpper() + QLatin1Char(']');
}

Form_Aktualisieren::Form_Aktualisieren(QWidget *parent, TransferEngine *engine)
    : QDialog(parent), m_engine(engine ? engine : &TransferEngine::instance())
{
    setObjectName(QStringLiteral("Form_Aktualisieren"));
    setWindowTitle(QStringLiteral("Transfermanager"));

    auto *frame3 = new QGroupBox(QStringLiteral("Bereiche zum Aktualisieren"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    m_list = new QListWidget(frame3);
    m_list->setObjectName(QStringLiteral("LB_Bereiche"));
    // Each click toggles one entry; applySelectionRule() then keeps "Alle Bereiche" and the single
    // areas apart.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->addItems(bereiche());
    auto *info = new QPushButton(QStringLiteral("Info"), frame3);
    info->setObjectName(QStringLiteral("Cbt_InfoBereiche"));
    auto *l3 = new QVBoxLayout(frame3);
    l3->addWidget(m_list);
    l3->addWidget(info, 0, Qt::AlignRight);

    auto *frame1 = new QGroupBox(QStringLiteral("Status"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    m_status = new QPlainTextEdit(frame1);
    m_status->setObjectName(QStringLiteral("TB_Status"));
    m_status->setReadOnly(true);
    // A log view: an undo history would keep every line of every run.
    m_status->setUndoRedoEnabled(false);
    // Courier New where it is installed, else the closest fixed-pitch font: the status
    // lines are laid out for a typewriter font.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    m_status->setFont(courier);
    m_status->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *label1 = new QLabel(QStringLiteral("Fortschritt:"), frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    m_progress = new QProgressBar(frame1);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    label1->setBuddy(m_progress);
    m_overwrite = new QCheckBox(QStringLiteral("Vorhandene Dateien auf dem Server überschreiben"), frame1);
    m_overwrite->setObjectName(QStringLiteral("CB_Overwrite"));
    auto *l1 = new QVBoxLayout(frame1);
    l1->addWidget(m_status, 1);
    auto *pl = new QHBoxLayout;
    pl->addWidget(label1);
    pl->addWidget(m_progress, 1);
    l1->addLayout(pl);
    l1->addWidget(m_overwrite);

    m_aktualisieren = new QPushButton(QStringLiteral("Aktualisieren"), this);
    m_aktualisieren->setObjectName(QStringLiteral("Cbt_Aktualisieren"));
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("Cbt_Abbrechen"));
    m_schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    m_schliessen->setObjectName(QStringLiteral("Cbt_Schließen"));
    for (QPushButton *b : {m_aktualisieren, m_abbrechen, m_schliessen})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_aktualisieren);
    buttons->addWidget(m_abbrechen);
    buttons->addWidget(m_schliessen);

    auto *top = new QHBoxLayout;
    top->addWidget(frame3, 1);
    top->addWidget(frame1, 3);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    resize(820, 480);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &Form_Aktualisieren::applySelectionRule);
    connect(m_aktualisieren, &QPushButton::clicked, this, &Form_Aktualisieren::aktualisieren);
    connect(m_abbrechen, &QPushButton::clicked, this, &Form_Aktualisieren::abbrechen);
    connect(m_schliessen, &QPushButton::clicked, this, &QWidget::hide);

    setRunning(false);
    // Starts with "Alle Bereiche" selected and only "Aktualisieren" and "Schließen" enabled.
    setEntrySelected(0, true);
}

Form_Aktualisieren::~Form_Aktualisieren()
{
    // The engine outlives the window: it must not call back into a deleted one.
    m_engine->onStatusText = nullptr;
    // Each of these lambdas captured this, so all four are cleared.
    m_engine->onProgressMaximum = nullptr;
    m_engine->onProgressValue = nullptr;
    m_engine->pumpEvents = nullptr;
}

void Form_Aktualisieren::applySelectionRule()
{
    // Calling setSelected() below emits itemSelectionChanged again; the flag stops that nested
    // call.
    if (m_inRule)
        return;
    m_inRule = true;
    // The current row is taken as the entry just clicked. For example, with "Alle Bereiche"
    // selected, clicking "Galerie" (row 4) clears row 0. Clicking row 0 clears rows 1 to 9. With
    // no current row (-1), nothing changes.
    const int current = m_list->currentRow();
    if (current == 0) {
        for (int i = 1; i < m_list->count(); ++i)
            m_list->item(i)->setSelected(false);
    } else if (current > 0) {
        m_list->item(0)->setSelected(false);
    }
    m_inRule = false;
}

void Form_Aktualisieren::setEntrySelected(int entry, bool selected)
{
    if (entry < 0 || entry >= m_list->count())
        return;
    m_inRule = true;
    // NoUpdate makes the row current without touching the selection, so the rule afterwards treats
    // this entry as the one just changed.
    m_list->setCurrentRow(entry, QItemSelectionModel::NoUpdate);
    m_list->item(entry)->setSelected(selected);
    m_inRule = false;
    applySelectionRule();
}

QStringList Form_Aktualisieren::selectedSections() const
{
    QStringList out;
    // With "Alle Bereiche" selected, all nine areas are returned, whatever else is selected.
    if (m_list->item(0)->isSelected()) {
        for (int i = 1; i < m_list->count(); ++i)
            out << sectionOf(i);
        return out;
    }
    for (int i = 1; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            out << sectionOf(i);
    return out;
}

void Form_Aktualisieren::publishAreas(const QList<int> &entries)
{
    // Entries are set in list order, and the rule runs after each one. For example, {0, 3} first
    // selects 0, then selecting 3 clears 0, leaving only entry 3.
    for (int i = 0; i < m_list->count(); ++i)
        setEntrySelected(i, entries.contains(i));
    // Returns only after the whole run, because aktualisieren() runs the engine synchronously.
    aktualisieren();
}

void Form_Aktualisieren::appendStatus(const QString &text)
{
    if (text.isEmpty())
        return;
    QTextDocument *doc = m_status->document();
    // Only the last kStatusLimit characters of such a text are kept.
    if (text.size() >= kStatusLimit) {
        // The new text alone fills the box: nothing of the old text stays.
        m_status->setPlainText(text.right(kStatusLimit));
    } else {
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        c.insertText(text);
        // characterCount() includes the document's final paragraph separator, hence the -1.
        const int length = doc->characterCount() - 1;
        if (length > kStatusLimit) {
            QTextCursor front(doc);
            // Selects from the start up to the excess and removes it. For example, a length of
            // 15200 removes the first 200 characters and keeps the last 15000.
            front.setPosition(length - kStatusLimit, QTextCursor::KeepAnchor);
            front.removeSelectedText();
        }
    }
    // Puts the cursor at the end and scrolls so the newest line is in view.
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    m_status->setTextCursor(end);
    m_status->ensureCursorVisible();
}

void Form_Aktualisieren::queueStatus(const QString &text)
{
    // Outside a run, text is shown at once because nothing would flush a queue.
    if (!m_running) {
        appendStatus(text);
        return;
    }
    m_pendingStatus += text;
    // Only the box's last characters can ever be seen: older pending text is dropped in
    // large steps, so a long stretch between two showings never grows without bound.
    if (m_pendingStatus.size() > 4 * kStatusLimit)
        m_pendingStatus.remove(0, m_pendingStatus.size() - kStatusLimit);
}

void Form_Aktualisieren::showPending()
{
    // Restarting here means every flush, timed or forced, starts a new interval.
    m_shown.start();
    if (!m_pendingStatus.isEmpty()) {
        appendStatus(m_pendingStatus);
        m_pendingStatus.clear();
    }
    if (m_pendingMaximum >= 0) {
        // QProgressBar takes int, so a larger 64-bit maximum is divided down. For example,
        // 5,000,000,000 gives scale 5e9/2147483647 + 1 = 3 and maximum 1,666,666,666; values are
        // divided by the same scale. A value of -1 means nothing is pending.
        m_progressScale = m_pendingMaximum > INT_MAX ? m_pendingMaximum / INT_MAX + 1 : 1;
        m_progress->setMaximum(int(m_pendingMaximum / m_progressScale));
        m_pendingMaximum = -1;
    }
    if (m_pendingValue >= 0) {
        // Clamped so a value reported above the maximum still fits the bar.
        m_progress->setValue(int(std::min<qint64>(m_pendingValue / m_progressScale, m_progress->maximum())));
        m_pendingValue = -1;
    }
}

void Form_Aktualisieren::pumpEvents()
{
    // An invalid timer means no flush has happened yet, so the first call flushes.
    if (!m_shown.isValid() || m_shown.elapsed() >= kShowIntervalMs)
        showPending();
    if (!m_pumped.isValid() || m_pumped.elapsed() >= kPumpIntervalMs) {
        // Lets repaints and the "Abbrechen" click through while the engine's loop holds the
        // thread.
        QCoreApplication::processEvents();
        m_pumped.start();
    }
}

void Form_Aktualisieren::setRunning(bool running)
{
    m_running = running;
    m_aktualisieren->setEnabled(!running);
    m_schliessen->setEnabled(!running);
    m_abbrechen->setEnabled(running);
}

void Form_Aktualisieren::aktualisieren()
{
    // Refuses to start a new run while this window or any other user of the engine is running one.
    if (m_running || m_engine->isRunning())
        return;
    // Set before the check, then undone if the check fails, so buttons and flags match on both
    // paths.
    setRunning(true);
    const QStringList sections = selectedSections();
    if (sections.isEmpty()) {
        MessageService::critical(this, QStringLiteral("Aktualisieren"),
                                 QStringLiteral("Bitte wählen Sie einen Bereich aus,\nder Aktualisiert werden soll."));
        setRunning(false);
        return;
    }
    TransferEngine &e = *m_engine;
    e.setProjectFolder(ProjectFolder::current().root());
    m_pendingStatus.clear();
    m_pendingMaximum = m_pendingValue = -1;
    // The first timed flush comes one interval after the start; the invalid pump timer makes the
    // first pumpEvents() call process events at once.
    m_shown.start();
    m_pumped.invalidate();
    e.onStatusText = [this](const QString &t) { queueStatus(t); };
    // Outside a run, progress is shown at once, as in queueStatus().
    e.onProgressMaximum = [this](qint64 max) {
        m_pendingMaximum = max;
        if (!m_running)
            showPending();
    };
    e.onProgressValue = [this](qint64 v) {
        m_pendingValue = v;
        if (!m_running)
            showPending();
    };
    e.pumpEvents = [this] { pumpEvents(); };

    e.Bereichsliste = sections;
    e.beginSessionLog(m_overwrite->isChecked());
    // Shows the session log's opening lines and lets the window paint before the engine blocks the
    // thread.
    showPending();
    QCoreApplication::processEvents();
    e.StarteAktualisierung();

    // Flushes whatever arrived after the last timed flush.
    showPending();
    setRunning(false);
    // The overwrite option holds for one run only.
    m_overwrite->setChecked(false);
}

void Form_Aktualisieren::abbrechen()
{
    if (m_running) {
        // This slot is reached through processEvents() inside the engine's running loop.
        m_engine->abbrechen();
        showPending(); // the cancel lines at once
    }
}

void Form_Aktualisieren::reject()
{
    // While a run is active, Escape and every other reject are ignored.
    if (m_running)
        return;
    QDialog::reject();
}

void Form_Aktualisieren::showEvent(QShowEvent *event)
{
    // Every showing starts clean; the area selection stays.
    m_overwrite->setChecked(false);
    m_status->clear();
    m_pendingStatus.clear();
    QDialog::showEvent(event);
}

void Form_Aktualisieren::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    // A visible window is only hidden and the close is ignored. Once it is already hidden, the
    // close is accepted.
    if (isVisible()) {
        hide();
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace vcm
