/*
 * Converts between the tab-separated address file and the address book. On import, the bytes are
 * decoded, the file's title line is mapped onto the eleven field titles by `zuordnung`, and
 * `lesen` uses that map to turn every row into an 11-field entry. On export, the title line is
 * written first, then fields Anrede .. E-Mail of each book line.
 */
#include "newsletter/core/Tabellendatei.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/Fields.h"

#include <QStringDecoder>

namespace vcm::Tabellendatei {

QStringList standardTitel()
{
    return {QStringLiteral("Anrede"),  QStringLiteral("Vorname"), QStringLiteral("Nachname"),
            QStringLiteral("Firma"),   QStringLiteral("Straße"),  QStringLiteral("Land"),
            QStringLiteral("PLZ"),     QStringLiteral("Ort"),     QStringLiteral("Telefon"),
            QStringLiteral("Gruppe"),  QStringLiteral("E-Mail-Adresse")};
}

QString dekodieren(const QByteArray &bytes)
{
    // A UTF-8 byte order mark is three bytes, which are dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // FF FE marks little-endian and FE FF big-endian UTF-16; the two mark bytes are dropped.
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    // Plain ASCII reads the same either way; text with other bytes is UTF-8 only when all of
    // it is valid UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // With Stateless, a sequence cut off at the end of the array also counts as an error; an empty
    // array decodes without error to an empty string.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1252::decode(bytes);
}

QList<int> zuordnung(const QString &titelzeile, const QStringList &titel)
{
    // Every title starts at 0, meaning no column feeds it.
    QList<int> spalte(titel.size(), 0);
    if (titelzeile.isEmpty())
        return spalte;
    QStringList spalten = titelzeile.split(QLatin1Char('\t'));
    // Example: "Vorname\tE-Mail-Adresse\t" splits into three parts; the empty last one is dropped,
    // so Vorname gets column 1 and the E-Mail title column 2.
    if (titelzeile.endsWith(QLatin1Char('\t')))
        spalten.removeLast();
    for (qsizetype c = 0; c < spalten.size(); ++c) {
        // `indexOf` finds the first equal title text; a later column with the same title
        // overwrites the earlier number.
        const qsizetype box = titel.indexOf(spalten[c]);
        if (box >= 0)
            spalte[box] = int(c + 1);
    }
    return spalte;
}

Eintragungen lesen(const QString &text, const QStringList &titel)
{
    Eintragungen out;
    const QStringList zeilen = DataFile::splitLines(text);
    const QList<int> spalte = zuordnung(zeilen.value(0), titel);
    // The index of E-Mail among the eleven entry fields; a file with no column for it is refused
    // before any row is read.
    const qsizetype email = Adressbuch::EMail - Adressbuch::Anrede;
    if (spalte.value(email) == 0) {
        out.ergebnis = Import::KeineEmailSpalte;
        return out;
    }
    for (qsizetype z = 1; z < zeilen.size(); ++z) {
        if (zeilen[z].isEmpty())
            continue;
        const QStringList werte = zeilen[z].split(QLatin1Char('\t'));
        QStringList felder;
        for (int s : spalte)
            felder << (s > 0 ? Fields::oneLine(werte.value(s - 1), QStringLiteral(" ")) : QString());
        out.zeilen << Fields::join(felder);
        out.zeilennummern << int(z + 1);
    }
    out.ergebnis = Import::Ok;
    return out;
}

std::optional<QStringList> exportZeilen(const Adressenbestand &bestand, const QStringList &titel)
{
    QStringList out;
    out.reserve(bestand.zeilen.size() + 1);
    QStringList kopf;
    for (const QString &t : titel)
        kopf << Fields::oneLine(t, QStringLiteral(" "));
    out << Fields::join(kopf);
    for (const QString &zeile : bestand.zeilen) {
        const QStringList f = Fields::split(zeile);
        // A single short book line stops the whole export with no value.
        if (f.size() < Adressbuch::Feldanzahl)
            return std::nullopt;
        // Keeps only the entry fields from Anrede on, dropping the book's other fields.
        out << Fields::join(f.mid(Adressbuch::Anrede, Adressbuch::kEintragungFelder));
    }
    return out;
}

} // namespace vcm::Tabellendatei
