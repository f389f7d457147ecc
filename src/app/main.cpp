// Starts the program on the project folder that holds the program file.
#include "common/ProjectFolder.h"
#include "common/ui/WindowRegistry.h"
#include "shell/Modul_Declare.h"
#include "shell/ShellWindows.h"
#include "shell/startup/StartRepair.h"

#include "structure/StructureWindows.h"
#include "transfer/TransferWindows.h"
#include "modules/ModuleWindows.h"
#include "newsletter/NewsletterWindows.h"
#include "structure/zovedit/EditingSurfaceSetup.h"
#include "structure/zovedit/ZOVEditSetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>

int main(int argc, char *argv[])
{
    // A write beyond the file size limit then fails with an error and is reported like a
    // full disk, instead of ending the program with unsaved edits.
    std::signal(SIGXFSZ, SIG_IGN);
    vcm::prepareEditingSurface();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumora Content Management"));
    QApplication::setOrganizationName(QStringLiteral("Vellumora"));
    // The windows' fixed layouts are measured for an 8-point interface font.
    QFont uiFont = QApplication::font();
    uiFont.setPointSizeF(8);
    QApplication::setFont(uiFont);

    // German texts for Qt's own buttons and dialogs.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    vcm::registerShellWindows();
    vcm::registerStructureWindows();
    vcm::registerZovEdit();
    vcm::registerTransferWindows();
    vcm::registerModuleWindows();
    vcm::registerNewsletterWindows();

    const vcm::ProjectFolder folder = vcm::ProjectFolder::fromApplication();
    vcm::repairAtStart(folder);
    vcm::Main(folder);
    const int rc = app.exec();
    // Windows closed last go before the application does: an editing surface must not
    // outlive it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vcm::WindowRegistry::instance().unloadAll();
    return rc;
}
