/*
 * Splash window of 502 by 370 with two timers from StartTimings started together, so both
 * intervals count from construction. The open timer creates and maximizes the main window on the
 * project folder and brings the splash back to the front; the close timer unloads the splash. Each
 * timer stops itself, so each fires once.
 */
#include "shell/Form_Startscreen.h"

#include "shell/MDIForm_Rahmen.h"
#include "shell/ShellArt.h"
#include "shell/StartTimings.h"

#include <QLabel>

namespace vcm {

Form_Startscreen::Form_Startscreen(const ProjectFolder &folder) : StartWindow(QSize(502, 370)), m_folder(folder)
{
    setObjectName(QStringLiteral("Form_Startscreen"));
    auto *pic = new QLabel(this);
    pic->setGeometry(0, 0, 502, 370);
    pic->setPixmap(ShellArt::splashPicture());

    const StartTimings &t = StartTimings::current();
    m_timerOeffnen.setObjectName(QStringLiteral("Timer_öffnen"));
    m_timerOeffnen.setInterval(t.open);
    connect(&m_timerOeffnen, &QTimer::timeout, this, &Form_Startscreen::Timer_oeffnen_Timer);
    m_timerSchliessen.setObjectName(QStringLiteral("Timer_Schließen"));
    m_timerSchliessen.setInterval(t.close);
    connect(&m_timerSchliessen, &QTimer::timeout, this, &Form_Startscreen::Timer_Schliessen_Timer);
    m_timerOeffnen.start();
    m_timerSchliessen.start();
}

// The splash keeps no pointer to the main window it creates.
void Form_Startscreen::Timer_oeffnen_Timer()
{
    m_timerOeffnen.stop();
    auto *main = new MDIForm_Rahmen(m_folder);
    main->showMaximized();
    // The splash stays in front of the main window until it closes.
    raise();
    activateWindow();
}

// Stopping first means the timer cannot fire again before the window is unloaded.
void Form_Startscreen::Timer_Schliessen_Timer()
{
    m_timerSchliessen.stop();
    unload();
}

} // namespace vcm
