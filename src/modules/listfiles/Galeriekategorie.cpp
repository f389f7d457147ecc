/*
 * Keeps the picture list of a gallery category with the cursor that the picture browser moves, and
 * converts a category between its stored TAB line and these values. Slot 0 of both picture lists
 * is an empty placeholder, so every Bildliste operation works on window numbers 1..count() and
 * changes both lists in step. fromLine and neu set up this placeholder. GalerieFile reads the file
 * through ListFile, passing every line through fromLine and then line(), and supplies the preview
 * and description filters that line() and the editor use.
 */
#include "modules/listfiles/Galeriekategorie.h"

#include "common/Dateiauswahl.h"
#include "common/Fields.h"
#include "common/Numbers.h"

namespace vcm {

namespace {
QString neuesBild(int number)
{
    return QStringLiteral("Bild ") + QString::number(number);
}
} // namespace

bool Bildliste::zurueck()
{
    if (AktuellesBild <= 1)
        return false;
    --AktuellesBild;
    return true;
}

bool Bildliste::vor()
{
    if (AktuellesBild >= count())
        return false;
    ++AktuellesBild;
    return true;
}

bool Bildliste::hinzufuegen()
{
    const int n = count();
    if (n + 1 > kMaxBilder)
        return false;
    Bildbeschreibungen << neuesBild(n + 1);
    Bilddateien << Dateiauswahl::kKeineDatei;
    AktuellesBild = n + 1;
    return true;
}

bool Bildliste::loeschen()
{
    const int n = count();
    if (n <= 1 || AktuellesBild < 1 || AktuellesBild > n)
        return false;
    // Because of the empty slot 0, the window number is also the list index. Removing picture n of
    // n would leave the cursor past the end, so the cursor steps back one.
    Bildbeschreibungen.removeAt(AktuellesBild);
    Bilddateien.removeAt(AktuellesBild);
    if (AktuellesBild == n)
        --AktuellesBild;
    return true;
}

bool Bildliste::nachVorne()
{
    if (AktuellesBild <= 1 || AktuellesBild > count())
        return false;
    // For example, with pictures 1..3 and picture 3 shown, indexes 2 and 3 swap places and picture
    // 2 is then shown, still the same picture.
    Bildbeschreibungen.swapItemsAt(AktuellesBild - 1, AktuellesBild);
    Bilddateien.swapItemsAt(AktuellesBild - 1, AktuellesBild);
    --AktuellesBild;
    return true;
}

bool Bildliste::nachHinten()
{
    if (AktuellesBild < 1 || AktuellesBild >= count())
        return false;
    Bildbeschreibungen.swapItemsAt(AktuellesBild, AktuellesBild + 1);
    Bilddateien.swapItemsAt(AktuellesBild, AktuellesBild + 1);
    ++AktuellesBild;
    return true;
}

Galeriekategorie Galeriekategorie::fromLine(const QString &line)
{
    const QStringList f = Fields::split(line);
    Galeriekategorie k;
    k.Name = Fields::at(f, 0);
    k.Vorschau = Fields::at(f, 1);
    k.HTML = Fields::at(f, 2);
    k.RTF = Fields::at(f, 3);
    k.Kategoriebild = f.size() > 4 ? f[4] : Dateiauswahl::kKeineDatei;
    // Picture entries start at field 6, so a line of 8 fields holds 2 entries. With 2 entries
    // present, a stored count of 5 gives n = 2 and a count of 0 or no number gives 1; with no
    // entries at all, n is 0.
    const int present = int(qMax<qsizetype>(0, f.size() - 6));
    // At least one picture; no more than the entries the line holds.
    const int n = qMin(qMax(Numbers::toInt(Fields::at(f, 5)), 1), present);
    k.Bilder.Bildbeschreibungen = {QString()};
    k.Bilder.Bilddateien = {QString()};
    // The highest index read is 5 + n, and n is at most size - 6, so the index is at most size - 1
    // and stays in range.
    for (int j = 1; j <= n; ++j) {
        const QString &entry = f[5 + j];
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        k.Bilder.Bildbeschreibungen << (eq < 0 ? entry : entry.left(eq));
        k.Bilder.Bilddateien << (eq < 0 ? Dateiauswahl::kKeineDatei : entry.mid(eq + 1));
    }
    // n is 0 only when the line holds no entries. The category then gets one picture, so count()
    // is at least 1 after every load.
    if (n == 0) {
        k.Bilder.Bildbeschreibungen << neuesBild(1);
        k.Bilder.Bilddateien << Dateiauswahl::kKeineDatei;
    }
    // The cursor always starts at the first picture, whatever was on screen before.
    k.Bilder.AktuellesBild = 1;
    return k;
}

Galeriekategorie Galeriekategorie::neu(const QString &name)
{
    Galeriekategorie k;
    k.Name = name;
    k.Kategoriebild = Dateiauswahl::kKeineDatei;
    // Slot 0 stays empty as in Bildliste, and AktuellesBild keeps its default of 1.
    k.Bilder.Bildbeschreibungen = {QString(), neuesBild(1)};
    k.Bilder.Bilddateien = {QString(), Dateiauswahl::kKeineDatei};
    return k;
}

QString Galeriekategorie::line() const
{
    const QString blank = QStringLiteral(" ");
    // The count written is the size of the lists, so reading the line back gives the same number
    // of entries.
    const int n = Bilder.count();
    QStringList f;
    f.reserve(6 + n);
    f << Fields::oneLine(Name) << Fields::oneLine(Vorschau) << Fields::oneLine(HTML, blank) << Fields::oneLine(RTF)
      << Fields::oneLine(Kategoriebild) << QString::number(n);
    // The description loses every "=" so that fromLine, which splits at the first "=", gets it
    // back whole. The file part keeps any "=" it has.
    for (int j = 1; j <= n; ++j)
        f << GalerieFile::cleanDescription(Bilder.Bildbeschreibungen.value(j)) + QLatin1Char('=')
                 + Fields::oneLine(Bilder.Bilddateien.value(j));
    return Fields::join(f);
}

QString Galeriekategorie::listText() const
{
    return listText(Name, Kategoriebild);
}

QString Galeriekategorie::listText(const QString &name, const QString &kategoriebild)
{
    return name + QStringLiteral(" -> ")
           + (kategoriebild == Dateiauswahl::kKeineDatei ? Dateiauswahl::kKein : kategoriebild);
}

namespace GalerieFile {

QString previewField(const QString &text)
{
    return Fields::oneLine(Fields::encodeBr(Fields::widgetBreaksToCrLf(text)));
}

QString previewText(const QString &field)
{
    return Fields::decodeBr(field);
}

QString cleanDescription(const QString &text)
{
    QString s = Fields::oneLine(text);
    // For example, "a=b" becomes "ab".
    s.remove(QLatin1Char('='));
    return s;
}

Content read(const QString &path)
{
    // A line that does not follow the format is written back in the form it was read in.
    return ListFile::read(path, [](const QString &l) { return Galeriekategorie::fromLine(l).line(); });
}

} // namespace GalerieFile
} // namespace vcm
