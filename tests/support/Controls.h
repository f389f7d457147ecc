#pragma once

// Finding a window's control by its name in tests; a missing control ends the test program
// with its name, instead of a crash on a null pointer later.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace vcm::test {

template<typename T> T *control(const QObject *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

} // namespace vcm::test
