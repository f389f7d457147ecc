/*
 * Routes each open request to the installed handler when one is set, else to QDesktopServices; the
 * handler lives in a function-local static.
 */
#include "common/ui/UrlOpener.h"

#include <QDesktopServices>

namespace vcm {
namespace {
UrlOpener::Handler &slot()
{
    static UrlOpener::Handler h;
    return h;
}
} // namespace

bool UrlOpener::open(const QUrl &url)
{
    if (slot())
        return slot()(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setHandler(Handler handler)
{
    slot() = std::move(handler);
}

} // namespace vcm
