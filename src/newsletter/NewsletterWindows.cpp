/*
 * Registers the newsletter module's seven windows with the shared WindowRegistry, each under its
 * object name and a window title, together with a factory that builds the window on the parent it
 * is given. Only the main window Form_Newsletter is registered as a Child; the settings, sending,
 * synchronising, editing, import and export windows are all Modal. Adding another newsletter
 * window means one more include and one more registerWindow call here.
 */
#include "newsletter/NewsletterWindows.h"

#include "common/ui/WindowRegistry.h"
#include "newsletter/ui/Form_Newsletter.h"
#include "newsletter/ui/Form_Newsletter_Aktu.h"
#include "newsletter/ui/Form_Newsletter_Bearb.h"
#include "newsletter/ui/Form_Newsletter_Export.h"
#include "newsletter/ui/Form_Newsletter_Import.h"
#include "newsletter/ui/Form_Newsletter_Einst.h"
#include "newsletter/ui/Form_Newsletter_Senden.h"

namespace vcm {

void registerNewsletterWindows()
{
    // r is a reference to the single registry instance, so each call below adds to that instance
    // rather than to a copy.
    auto &r = WindowRegistry::instance();
    // Each factory call builds a new window; with a non-null parent, Qt deletes it together with
    // that parent.
    r.registerWindow(QStringLiteral("Form_Newsletter"), QStringLiteral("Newsletter"), WindowRegistry::Kind::Child,
                     [](QWidget *parent) -> QWidget * { return new Form_Newsletter(parent); });
    // Each modal title is "Newsletter - " followed by the window's task, after the plain
    // "Newsletter" of the main window.
    r.registerWindow(QStringLiteral("Form_Newsletter_Einst"), QStringLiteral("Newsletter - Einstellungen"),
                     WindowRegistry::Kind::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Newsletter_Einst(parent); });
    r.registerWindow(QStringLiteral("Form_Newsletter_Senden"), QStringLiteral("Newsletter - Senden"),
                     WindowRegistry::Kind::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Newsletter_Senden(parent); });
    r.registerWindow(QStringLiteral("Form_Newsletter_Aktu"), QStringLiteral("Newsletter - Synchronisieren"),
                     WindowRegistry::Kind::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Newsletter_Aktu(parent); });
    r.registerWindow(QStringLiteral("Form_Newsletter_Bearb"), QStringLiteral("Newsletter - Bearbeiten"),
                     WindowRegistry::Kind::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Newsletter_Bearb(parent); });
    r.registerWindow(QStringLiteral("Form_Newsletter_Import"), QStringLiteral("Newsletter - Importieren"),
                     WindowRegistry::Kind::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Newsletter_Import(parent); });
    r.registerWindow(QStringLiteral("Form_Newsletter_Export"), QStringLiteral("Newsletter - Exportieren"),
                     WindowRegistry::Kind::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Newsletter_Export(parent); });
}

} // namespace vcm
