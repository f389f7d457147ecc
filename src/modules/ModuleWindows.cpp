/*
 * Registers ten module windows with the registry singleton, each under its form name with a
 * caption, a kind and a factory lambda. The lambda constructs the form with the parent that the
 * registry passes. Child windows receive nullptr and are moved into the MDI area by the registry;
 * modal ones receive the main window. This must run after any placeholder registration of the same
 * names, since a later registration replaces the factory. No window is created here; each factory
 * runs only when the registry first asks for that name.
 */
#include "modules/ModuleWindows.h"

#include "common/EditorConfig.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ui/Form_Anschrift.h"
#include "modules/ui/Form_Bestellen.h"
#include "modules/ui/Form_Download.h"
#include "modules/ui/Form_Galerie.h"
#include "modules/ui/Form_Editor.h"
#include "modules/ui/Form_Login.h"
#include "modules/ui/Form_Login_Einst.h"
#include "modules/ui/Form_Termine.h"
#include "modules/ui/Form_Ticker.h"

namespace vcm {

void registerModuleWindows()
{
    auto &r = WindowRegistry::instance();
    using K = WindowRegistry::Kind;
    r.registerWindow(QStringLiteral("Form_Anschrift"), QStringLiteral("Kontakt - Einstellungen"), K::Child,
                     [](QWidget *parent) -> QWidget * { return new Form_Anschrift(parent); });
    // The two text-editor windows read the values the start procedure gave them when they load.
    r.registerWindow(QStringLiteral("Form_Editor_Impressum"), QString(), K::Child, [](QWidget *parent) -> QWidget * {
        // One Form_Editor class serves both names, told apart by the EditorConfig value it gets.
        // With the empty caption, the title is whatever the editor sets.
        return new Form_Editor(EditorConfig::impressum(), parent);
    });
    r.registerWindow(QStringLiteral("Form_Editor_Agb"), QString(), K::Child, [](QWidget *parent) -> QWidget * {
        return new Form_Editor(EditorConfig::agb(), parent);
    });
    r.registerWindow(QStringLiteral("Form_Termine"), QStringLiteral("Termine"), K::Child,
                     [](QWidget *parent) -> QWidget * { return new Form_Termine(parent); });
    // Ticker, both login windows and the order form are modal, so open() runs them with exec() and
    // then unloads them, as none passes staysLoaded.
    r.registerWindow(QStringLiteral("Form_Ticker"), QStringLiteral("Ticker"), K::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Ticker(parent); });
    r.registerWindow(QStringLiteral("Form_Login"), QStringLiteral("Login"), K::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Login(parent); });
    r.registerWindow(QStringLiteral("Form_Login_Einst"), QStringLiteral("Formularempfänger - Einstellungen"),
                     K::Modal, [](QWidget *parent) -> QWidget * { return new Form_Login_Einst(parent); });
    r.registerWindow(QStringLiteral("Form_Bestellen"), QStringLiteral("Bestellschein - Einstellungen"), K::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Bestellen(parent); });
    r.registerWindow(QStringLiteral("Form_Download"), QStringLiteral("Download"), K::Child,
                     [](QWidget *parent) -> QWidget * { return new Form_Download(parent); });
    r.registerWindow(QStringLiteral("Form_Galerie"), QStringLiteral("Galerie"), K::Child,
                     [](QWidget *parent) -> QWidget * { return new Form_Galerie(parent); });
}

} // namespace vcm
