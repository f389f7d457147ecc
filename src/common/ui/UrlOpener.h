#pragma once

#include <QUrl>

#include <functional>

namespace vcm {

// Hands an address to the desktop's browser. Tests install a handler that records it.
class UrlOpener
{
public:
    using Handler = std::function<bool(const QUrl &)>;
    static bool open(const QUrl &url);
    static void setHandler(Handler handler);
};

} // namespace vcm
