/*
 * First-run window: stacks six animation frames at the same place with only the first visible,
 * writes the marker file and starts two timers from StartTimings. Timer_Anim shows the frames in
 * turn; Timer_Start, once setupEnd has passed, stops both timers, opens the splash window and
 * unloads this one. m_ladevorgang is set only while the constructor runs.
 */
#include "shell/Form_Setup.h"

#include "shell/Form_Startscreen.h"
#include "shell/ShellArt.h"
#include "shell/StartTimings.h"

#include <QFile>
#include <QLabel>

namespace vcm {

Form_Setup::Form_Setup(const ProjectFolder &folder) : StartWindow(QSize(592, 182)), m_folder(folder)
{
    setObjectName(QStringLiteral("Form_Setup"));
    m_ladevorgang = true;
    // Frames are numbered 1 to 6; m_animBild holds the number of the visible one.
    for (int i = 0; i < 6; ++i) {
        auto *img = new QLabel(this);
        img->setObjectName(QStringLiteral("Image_Anim%1").arg(i + 1));
        img->setGeometry(0, 0, 592, 182);
        img->setPixmap(ShellArt::animationFrame(i + 1));
        img->setVisible(i == 0);
        m_images[i] = img;
    }
    m_animBild = 1;

    // The marker: an empty file. If it cannot be made (a folder of that name, a read-only
    // project folder) the start goes on; this window simply comes again next time.
    QFile marker(m_folder.path(QStringLiteral("setup.kiv")));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.close();

    m_ladevorgang = false;

    const StartTimings &t = StartTimings::current();
    m_timerAnim.setObjectName(QStringLiteral("Timer_Anim"));
    m_timerAnim.setInterval(t.anim);
    connect(&m_timerAnim, &QTimer::timeout, this, &Form_Setup::Timer_Anim_Timer);
    m_timerStart.setObjectName(QStringLiteral("Timer_Start"));
    m_timerStart.setInterval(t.setupEnd);
    connect(&m_timerStart, &QTimer::timeout, this, &Form_Setup::Timer_Start_Timer);
    m_timerAnim.start();
    m_timerStart.start();
}

// Steps 1 to 6 and back from 6 to 1; the next frame is shown before the current is hidden, so
// there is never a moment without a picture.
void Form_Setup::Timer_Anim_Timer()
{
    const int k = m_animBild;
    const int next = k == 6 ? 1 : k + 1;
    m_images[next - 1]->setVisible(true);
    m_images[k - 1]->setVisible(false);
    m_animBild = next;
}

// Both timers are stopped before the splash is opened, so neither fires again for this window once
// it is unloaded.
void Form_Setup::Timer_Start_Timer()
{
    if (m_ladevorgang)
        return;
    m_timerStart.stop();
    m_timerAnim.stop();
    (new Form_Startscreen(m_folder))->show();
    unload();
}

} // namespace vcm
