#include "newsletter/ui/Adressspalten.h"

#include "common/Fields.h"
#include "newsletter/core/Tabellendatei.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vcm {

void einzeilig(QLineEdit *box)
{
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
    static const char *const namen[] = {"TB_Anrede", "TB_Vorname", "TB_Nachname", "TB_Firma",
                                        "TB_Straße", "TB_Land",    "TB_PLZOrt",   "TB_Postfach",
                                        "TB_Telefon", "TB_Telefax", "TB_EMail"};
    Adressspalten s;
    auto *grid = new QGridLayout(frame);
    const int titelSpalte = namenLinks ? 2 : 0;
    const int namenSpalte = namenLinks ? 0 : 2;
    grid->addWidget(new QLabel(kopfTitel, frame), 0, titelSpalte);
    grid->addWidget(new QLabel(kopfNamen, frame), 0, namenSpalte);
    const QStringList standard = Tabellendatei::standardTitel();
    for (int i = 0; i < standard.size(); ++i) {
        auto *name = new QLineEdit(standard[i], frame);
        name->setReadOnly(true);
        name->setFocusPolicy(Qt::NoFocus);
        QPalette grau = name->palette();
        grau.setColor(QPalette::Base, grau.color(QPalette::Button));
        name->setPalette(grau);
        name->setObjectName(QStringLiteral("TB_Feld_%1").arg(i + 1));
        auto *pfeil = new QLabel(QStringLiteral("-->"), frame);
        auto *titel = new QLineEdit(standard[i], frame);
        titel->setObjectName(QString::fromUtf8(namen[i]));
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

Abgleich::Regel Mergeoptionen::regel() const
{
    return behalten->isChecked()    ? Abgleich::Regel::Behalten
           : duplikate->isChecked() ? Abgleich::Regel::Duplikate
                                    : Abgleich::Regel::Ersetzen;
}

} // namespace vcm
