#pragma once

#include "common/ProjectFolder.h"
#include "shell/StartWindow.h"

#include <QTimer>

class QLabel;

namespace vcm {

// First-run window: creates the marker file, plays the animation, then hands over to the
// splash window.
class Form_Setup : public StartWindow
{
    Q_OBJECT
public:
    explicit Form_Setup(const ProjectFolder &folder);

    int AnimBild() const { return m_animBild; }
    QLabel *picture(int number) const { return m_images[number - 1]; }

public slots:
    void Timer_Anim_Timer();
    void Timer_Start_Timer();

private:
    ProjectFolder m_folder;
    QLabel *m_images[6] = {};
    QTimer m_timerAnim;
    QTimer m_timerStart;
    int m_animBild = 1;
    bool m_ladevorgang = false;
};

} // namespace vcm
