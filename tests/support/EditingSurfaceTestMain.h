#pragma once

// The main of a test program that shows editing surfaces: a private runtime folder, the
// offscreen platform unless told otherwise, and every view gone before the application.

#include "structure/zovedit/EditingSurfaceSetup.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#define VCM_EDITING_SURFACE_TEST_MAIN(TestClass)                                                  \
    int main(int argc, char **argv)                                                               \
    {                                                                                             \
        QTemporaryDir runtime;                                                                    \
        vcm::prepareEditingSurface(runtime.path());                                               \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                       \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                              \
        QApplication app(argc, argv);                                                             \
        TestClass test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                   \
    }
