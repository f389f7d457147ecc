#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vcm {

class TransferEngine;

// "Transfermanager": choose areas, publish them, follow the run, cancel it. Closing only
// hides the window; a close during a run is refused. The newsletter sending drives it from
// code without showing it (publishAreas, then waits on the engine's Aktualisierungsstatus).
class Form_Aktualisieren : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Aktualisieren(QWidget *parent = nullptr, TransferEngine *engine = nullptr);
    ~Form_Aktualisieren() override;

    // The entries of LB_Bereiche; entry 0 is "Alle Bereiche".
    static QStringList bereiche();
    // "[" + entry in upper case + "]".
    static QString sectionOf(int entry);

    // Selects or clears an entry as code does: the entry becomes current, then the rule
    // "Alle Bereiche or single areas" runs.
    void setEntrySelected(int entry, bool selected);
    // Selects exactly these entries and presses "Aktualisieren"; the run happens inside.
    void publishAreas(const QList<int> &entries);
    // Section names of the selection, in list order ("Alle Bereiche" gives entries 1 to 9).
    QStringList selectedSections() const;
    bool isRunning() const { return m_running; }
    TransferEngine &engine() const { return *m_engine; }

    // Appends to the status box at once, keeping its last 15000 characters.
    void appendStatus(const QString &text);
    // During a run the status lines and the progress are collected and shown at most every
    // this many milliseconds (and at the end), and pending events run at most every
    // kPumpIntervalMs: a run of thousands of small files is not slowed down by repainting,
    // while the window stays responsive and "Abbrechen" answers at once.
    static constexpr int kShowIntervalMs = 50;
    static constexpr int kPumpIntervalMs = 20;

public slots:
    void aktualisieren();
    void abbrechen();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applySelectionRule();
    void setRunning(bool running);
    void queueStatus(const QString &text);
    void showPending();
    void pumpEvents();

    TransferEngine *m_engine;
    QListWidget *m_list;
    QPlainTextEdit *m_status;
    QProgressBar *m_progress;
    QCheckBox *m_overwrite;
    QPushButton *m_aktualisieren;
    QPushButton *m_abbrechen;
    QPushButton *m_schliessen;
    bool m_running = false;
    bool m_inRule = false;
    qint64 m_progressScale = 1;
    // What the engine reported since the window last showed it.
    QString m_pendingStatus;
    qint64 m_pendingMaximum = -1;
    qint64 m_pendingValue = -1;
    QElapsedTimer m_shown;
    QElapsedTimer m_pumped;
};

} // namespace vcm
