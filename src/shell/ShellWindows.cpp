#include "shell/ShellWindows.h"

#include "common/EditorConfig.h"
#include "common/ui/WindowRegistry.h"
#include "shell/DateimanagerWindows.h"
#include "shell/Form_Info.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vcm {
namespace {

QWidget *placeholder(QWidget *parent, WindowRegistry::Kind kind, const QString &caption)
{
    QWidget *w = kind == WindowRegistry::Kind::Modal ? new QDialog(parent) : new QWidget(parent);
    w->setWindowTitle(caption);
    auto *layout = new QVBoxLayout(w);
    auto *label = new QLabel(QStringLiteral("Dieses Fenster ist in dieser Version noch nicht verfügbar."), w);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    if (auto *dlg = qobject_cast<QDialog *>(w)) {
        auto *box = new QDialogButtonBox(QDialogButtonBox::Close, dlg);
        QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
        layout->addWidget(box);
        dlg->resize(480, 240);
    }
    return w;
}

struct Planned
{
    const char *name;
    const char *caption;
    WindowRegistry::Kind kind;
    bool staysLoaded;
};

} // namespace

void registerShellWindows()
{
    using K = WindowRegistry::Kind;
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
        reg.registerWindow(QString::fromLatin1(p.name), caption, kind,
                           [kind, caption](QWidget *parent) { return placeholder(parent, kind, caption); },
                           {.staysLoaded = p.staysLoaded});
    }
    // The two text-editor windows take their caption from the values the start procedure set.
    for (EditorConfig *cfg : {&EditorConfig::impressum(), &EditorConfig::agb()}) {
        const QString name = cfg == &EditorConfig::impressum() ? QStringLiteral("Form_Editor_Impressum")
                                                                : QStringLiteral("Form_Editor_Agb");
        reg.registerWindow(name, QString(), K::Child,
                           [cfg](QWidget *parent) { return placeholder(parent, K::Child, cfg->Fenstertitel); });
    }
    reg.registerWindow(QStringLiteral("Form_Info"), QStringLiteral("Info"), K::Modal,
                       [](QWidget *parent) { return new Form_Info(parent); });
    registerDateimanagerWindows();
}

} // namespace vcm
