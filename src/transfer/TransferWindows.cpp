/*
 * Registers four modal windows with the shared window registry, each under its form name and its
 * caption, with a factory that builds it on the given parent.
 */
#include "transfer/TransferWindows.h"

#include "common/ui/WindowRegistry.h"
#include "transfer/ui/Form_Aktualisieren.h"
#include "transfer/ui/Form_Datei_Export.h"
#include "transfer/ui/Form_Datei_Import.h"
#include "transfer/ui/Form_Verbindung.h"

namespace vcm {

void registerTransferWindows()
{
    auto &r = WindowRegistry::instance();
    // Only the publish window is registered with staysLoaded set; the other three take the
    // registry's default options.
    r.registerWindow(
        QStringLiteral("Form_Aktualisieren"), QStringLiteral("Transfermanager"), WindowRegistry::Kind::Modal,
        [](QWidget *parent) -> QWidget * { return new Form_Aktualisieren(parent); }, {.staysLoaded = true});
    r.registerWindow(
        QStringLiteral("Form_Verbindung"), QStringLiteral("Transfermanager - Einstellungen"),
        WindowRegistry::Kind::Modal, [](QWidget *parent) -> QWidget * { return new Form_Verbindung(parent); });
    r.registerWindow(
        QStringLiteral("Form_Datei_Export"), QStringLiteral("Datei - Projektdaten exportieren"),
        WindowRegistry::Kind::Modal, [](QWidget *parent) -> QWidget * { return new Form_Datei_Export(parent); });
    r.registerWindow(
        QStringLiteral("Form_Datei_Import"), QStringLiteral("Datei - Projektdaten importieren"),
        WindowRegistry::Kind::Modal, [](QWidget *parent) -> QWidget * { return new Form_Datei_Import(parent); });
}

} // namespace vcm
