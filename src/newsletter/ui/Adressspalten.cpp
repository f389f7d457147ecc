/*
 * Builds the widgets that the import and export windows share. `Tabellendialog::bauen` creates the
 * file frame, the format frame and the button bar, and calls `Adressspalten::bauen` for the eleven
 * title rows; `Mergeoptionen` adds the three radio buttons whose state `regel` maps to an
 * `Abgleich::Regel`. `texte` returns the title boxes in field order, the order
 * `Tabellendatei::zuordnung` expects. The button layout `knoepfe` is created without a parent, so
 * the caller has to place it in the dialog.
 */
#include "newsletter/ui/Adressspalten.h"

#include "common/Fields.h"
#include "common/ui/ButtonFace.h"
#include "newsletter/core/Tabellendatei.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vcm {

void einzeilig(QLineEdit *box)
{
    // `textEdited` fires only for user input, not for `setText`, so the cleanup below does not
    // trigger itself; the cursor is restored because `setText` moves it to the end.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &t) {
        const QString sauber = Fields::oneLine(t, QStringLiteral(" "));
        if (sauber != t) {
            const int pos = box->cursorPosition();
            box->setText(sauber);
            box->setCursorPosition(pos);
        }
    });
}

Adressspalten Adressspalten::bauen(QWidget *frame, const QString &kopfTitel, const QString &kopfNamen, bool namenLinks)
{
    // Object names of the title boxes; row i pairs with `standardTitel()[i]`, so the array must
    // have at least as many names as there are titles.
    static const char *const namen[] = {"TB_Anrede", "TB_Vorname", "TB_Nachname", "TB_Firma",
                                        "TB_Straße", "TB_Land",    "TB_PLZOrt",   "TB_Postfach",
                                        "TB_Telefon", "TB_Telefax", "TB_EMail"};
    Adressspalten s;
    auto *grid = new QGridLayout(frame);
    // Export puts the field names in column 0 and the titles in column 2, import the other way
    // round; the arrow stays in column 1.
    const int titelSpalte = namenLinks ? 2 : 0;
    const int namenSpalte = namenLinks ? 0 : 2;
    grid->addWidget(new QLabel(kopfTitel, frame), 0, titelSpalte);
    grid->addWidget(new QLabel(kopfNamen, frame), 0, namenSpalte);
    const QStringList standard = Tabellendatei::standardTitel();
    for (int i = 0; i < standard.size(); ++i) {
        // The field name is read-only, takes no focus and has a button face, so it reads like a
        // label.
        auto *name = new QLineEdit(standard[i], frame);
        name->setReadOnly(true);
        name->setFocusPolicy(Qt::NoFocus);
        setButtonFace(name);
        name->setObjectName(QStringLiteral("TB_Feld_%1").arg(i + 1));
        auto *pfeil = new QLabel(QStringLiteral("-->"), frame);
        // Each title box starts with the standard title; `texte` reports what the user made of it.
        auto *titel = new QLineEdit(standard[i], frame);
        titel->setObjectName(QString::fromUtf8(namen[i]));
        // The box's accessible name stays the standard title even after its text is edited.
        titel->setAccessibleName(standard[i]);
        einzeilig(titel);
        // The arrow names the field the title belongs to.
        pfeil->setBuddy(titel);
        grid->addWidget(titel, i + 1, titelSpalte);
        grid->addWidget(pfeil, i + 1, 1);
        grid->addWidget(name, i + 1, namenSpalte);
        s.titel << titel;
    }
    return s;
}

QStringList Adressspalten::texte() const
{
    QStringList out;
    for (const QLineEdit *t : titel)
        out << t->text();
    return out;
}

Mergeoptionen Mergeoptionen::bauen(QGroupBox *frame)
{
    Mergeoptionen o;
    const auto option = [&](const char *name, const char *text) {
        auto *b = new QRadioButton(QString::fromUtf8(text), frame);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // Ersetzen is checked by default; the creation order is the order shown.
    o.ersetzen = option("Option_Duplikate_Import", "Duplikate durch importierte Elemente ersetzen");
    o.behalten = option("Option_Keine_Duplikate", "Keine Duplikate importieren");
    o.duplikate = option("Option_Duplikate_zulassen", "Erstellung von Duplikaten zulassen");
    o.ersetzen->setChecked(true);
    auto *l = new QVBoxLayout(frame);
    l->addWidget(o.ersetzen);
    l->addWidget(o.behalten);
    l->addWidget(o.duplikate);
    return o;
}

Tabellendialog Tabellendialog::bauen(QDialog *dialog, const QString &dateiTitel, const QString &kopfTitel,
                                     bool namenLinks, const char *aktionName, const QString &aktionText)
{
    Tabellendialog d;
    d.Frame_Datei = new QGroupBox(dateiTitel, dialog);
    d.Frame_Datei->setObjectName(QStringLiteral("Frame_Datei"));
    d.TB_Datei = new QLineEdit(d.Frame_Datei);
    d.TB_Datei->setObjectName(QStringLiteral("TB_Datei"));
    d.TB_Datei->setAccessibleName(dateiTitel);
    d.Cbt_Durchsuchen = new QPushButton(QStringLiteral("Durchsuchen"), d.Frame_Datei);
    d.Cbt_Durchsuchen->setObjectName(QStringLiteral("Cbt_Durchsuchen"));
    // Not auto-default, so Enter in the file box does not open the file dialog.
    d.Cbt_Durchsuchen->setAutoDefault(false);
    auto *dateiLayout = new QHBoxLayout(d.Frame_Datei);
    dateiLayout->addWidget(d.TB_Datei, 1);
    dateiLayout->addWidget(d.Cbt_Durchsuchen);

    d.Frame_Format = new QGroupBox(QStringLiteral("Format"), dialog);
    d.Frame_Format->setObjectName(QStringLiteral("Frame_Format"));
    auto *formatLayout = new QVBoxLayout(d.Frame_Format);
    auto *format = new QLabel(QStringLiteral("Durch Tabulatoren getrennte Werte (Windows)"), d.Frame_Format);
    format->setObjectName(QStringLiteral("Label_Format"));
    formatLayout->addWidget(format);
    auto *zeilen = new QWidget(d.Frame_Format);
    formatLayout->addWidget(zeilen);
    // The rows go into a plain widget below the format label.
    d.spalten = Adressspalten::bauen(zeilen, kopfTitel, QStringLiteral("Bezeichnung (Newsletter-Datei)"), namenLinks);

    d.aktion = new QPushButton(aktionText, dialog);
    d.aktion->setObjectName(QString::fromUtf8(aktionName));
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    abbrechen->setObjectName(QStringLiteral("Cbt_Abbrechen"));
    d.aktion->setAutoDefault(false);
    abbrechen->setAutoDefault(false);
    d.knoepfe = new QHBoxLayout;
    d.knoepfe->addStretch(1);
    d.knoepfe->addWidget(d.aktion);
    d.knoepfe->addWidget(abbrechen);
    // Only Abbrechen is connected here; the caller connects the action button.
    QObject::connect(abbrechen, &QPushButton::clicked, dialog, &QDialog::reject);
    return d;
}

QString Tabellendialog::filter()
{
    // Both letter cases of the extension are listed in the filter.
    return QStringLiteral("Durch Tabulatoren getrennte Werte (Windows) (*.txt *.TXT);;Alle (*)");
}

void Tabellendialog::dateiGewaehlt(const QString &datei)
{
    // An empty name (file dialog cancelled) keeps the box's text, but the cursor and focus still
    // move.
    if (!datei.isEmpty())
        TB_Datei->setText(datei);
    TB_Datei->setCursorPosition(TB_Datei->text().size());
    TB_Datei->setFocus();
}

Abgleich::Regel Mergeoptionen::regel() const
{
    // Ersetzen is the answer whenever neither of the other two buttons is checked.
    return behalten->isChecked()    ? Abgleich::Regel::Behalten
           : duplikate->isChecked() ? Abgleich::Regel::Duplikate
                                    : Abgleich::Regel::Ersetzen;
}

} // namespace vcm
