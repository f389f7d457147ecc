#pragma once

#include "common/ProjectFolder.h"
#include "shell/StartWindow.h"

#include <QTimer>

namespace vcm {

// Splash window: opens the main window after a moment and stays in front of it until it
// closes itself.
class Form_Startscreen : public StartWindow
{
    Q_OBJECT
public:
    explicit Form_Startscreen(const ProjectFolder &folder);

public slots:
    void Timer_oeffnen_Timer();
    void Timer_Schliessen_Timer();

private:
    ProjectFolder m_folder;
    QTimer m_timerOeffnen;
    QTimer m_timerSchliessen;
};

} // namespace vcm
