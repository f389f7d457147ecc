/*
 * Registers with the window registry one factory for each listed window name. Each factory builds
 * a widget that shows only its caption: a dialog with a Close button for the Modal kind, a plain
 * widget for any other kind. registerStandInWindows fills the registry from a fixed table. It then
 * adds two editor windows whose caption is read from EditorConfig only when a window is built, so
 * those values must be set before the window opens, not before registration.
 */
#pragma once

// Stand-ins for the windows of the other areas, for tests of the main window that link only
// the shell: each opens as the kind of window the real one is, with its caption, and shows
// nothing else.
#include "common/EditorConfig.h"
#include "common/ui/WindowRegistry.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vcm::test {

inline QWidget *standIn(QWidget *parent, WindowRegistry::Kind kind, const QString &caption)
{
    // Only Modal becomes a QDialog, so the qobject_cast below is what decides whether a Close
    // button is added.
    QWidget *w = kind == WindowRegistry::Kind::Modal ? new QDialog(parent) : new QWidget(parent);
    w->setWindowTitle(caption);
    auto *layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(caption, w), 1);
    if (auto *dlg = qobject_cast<QDialog *>(w)) {
        auto *box = new QDialogButtonBox(QDialogButtonBox::Close, dlg);
        // Close emits rejected, so the button ends the dialog as reject() does.
        QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
        layout->addWidget(box);
    }
    // Label, layout and button box are all parented to w, so whoever owns w owns the whole tree.
    return w;
}

inline void registerStandInWindows()
{
    using K = WindowRegistry::Kind;
    struct Planned
    {
        const char *name;
        const char *caption;
        K kind;
        bool staysLoaded;
    };
    // Each row gives the name, the caption, the kind and whether the window stays loaded. Captions
    // are read as UTF-8 and names as Latin-1.
    static const Planned planned[] = {
        {"Form_Struktureditor", "Seitenmanager", K::Child, false},
        {"Form_Aktualisieren", "Transfermanager", K::Modal, true},
        {"Form_Verbindung", "Transfermanager - Einstellungen", K::Modal, false},
        {"Form_Datei_Import", "Datei - Projektdaten importieren", K::Modal, false},
        {"Form_Datei_Export", "Datei - Projektdaten exportieren", K::Modal, false},
        {"Form_Login", "Login", K::Modal, false},
        {"Form_Download", "Download", K::Child, false},
        {"Form_Galerie", "Galerie", K::Child, false},
        {"Form_Termine", "Termine", K::Child, false},
        {"Form_Ticker", "Ticker", K::Modal, false},
        {"Form_Newsletter", "Newsletter", K::Child, false},
        {"Form_Anschrift", "Kontakt - Einstellungen", K::Child, false},
        {"Form_Login_Einst", "Formularempfänger - Einstellungen", K::Modal, false},
        {"Form_Newsletter_Einst", "Newsletter - Einstellungen", K::Modal, false},
        {"Form_Bestellen", "Bestellschein - Einstellungen", K::Modal, false},
    };
    WindowRegistry &reg = WindowRegistry::instance();
    for (const Planned &p : planned) {
        const QString caption = QString::fromUtf8(p.caption);
        const K kind = p.kind;
        // caption is a local QString, so the factory captures copies of it and of kind, not the
        // loop's variables.
        reg.registerWindow(QString::fromLatin1(p.name), caption, kind,
                           [kind, caption](QWidget *parent) { return standIn(parent, kind, caption); },
                           {.staysLoaded = p.staysLoaded});
    }
    // The text-editor windows take their caption from the values the start procedure set.
    reg.registerWindow(QStringLiteral("Form_Editor_Impressum"), QString(), K::Child, [](QWidget *parent) {
        return standIn(parent, K::Child, EditorConfig::impressum().Fenstertitel);
    });
    reg.registerWindow(QStringLiteral("Form_Editor_Agb"), QString(), K::Child, [](QWidget *parent) {
        return standIn(parent, K::Child, EditorConfig::agb().Fenstertitel);
    });
}

} // namespace vcm::test
