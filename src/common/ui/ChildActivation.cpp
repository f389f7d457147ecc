#include "common/ui/ChildActivation.h"

#include "common/ui/WindowRegistry.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace vcm::ChildActivation {

namespace {

const QString kTrackerName = QStringLiteral("vcm_ChildActivation");

// One per MDI area: remembers the last child window that was really active.
class Tracker : public QObject
{
public:
    explicit Tracker(QMdiArea *area) : QObject(area)
    {
        setObjectName(kTrackerName);
        m_last = area->activeSubWindow();
        connect(area, &QMdiArea::subWindowActivated, this, &Tracker::activated);
    }

    void add(QWidget *window, std::function<void()> handler)
    {
        m_handlers.insert(window, std::move(handler));
        connect(window, &QObject::destroyed, this, [this, window] { m_handlers.remove(window); });
    }

private:
    void activated(QMdiSubWindow *sub)
    {
        // No active child (the program lost the focus, a modal window is up) or the same
        // child again: nothing changed.
        if (!sub || sub == m_last)
            return;
        m_last = sub;
        const auto it = m_handlers.constFind(sub->widget());
        if (it == m_handlers.constEnd())
            return;
        const std::function<void()> handler = it.value();
        handler();
    }

    QPointer<QMdiSubWindow> m_last;
    QHash<QWidget *, std::function<void()>> m_handlers;
};

} // namespace

void watch(QWidget *window, std::function<void()> onActivated)
{
    QMdiArea *area = WindowRegistry::instance().mdiArea();
    if (!area || !window)
        return;
    auto *tracker = static_cast<Tracker *>(area->findChild<QObject *>(kTrackerName, Qt::FindDirectChildrenOnly));
    if (!tracker)
        tracker = new Tracker(area);
    tracker->add(window, std::move(onActivated));
}

} // namespace vcm::ChildActivation
