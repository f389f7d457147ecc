/*
 * Sets process environment variables and one application attribute that the web engine reads at
 * startup, so this must run before the QApplication is built.
 */
#include "structure/zovedit/EditingSurfaceSetup.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

namespace vcm {

void prepareEditingSurface(const QString &privateRuntimeFolder)
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!privateRuntimeFolder.isEmpty()) {
        // Restricts the folder to its owner before it becomes XDG_RUNTIME_DIR.
        QFile::setPermissions(privateRuntimeFolder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", privateRuntimeFolder.toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace vcm
