/*
 * Converts a download entry between its stored TAB line, the values the editor gives and the text
 * of the editor's list, and reads the download file through ListFile. fromLine fills in the fields
 * a short line lacks, and line() flattens every field and always joins six of them. A line that
 * read() completes therefore comes back with exactly six fields.
 */
#include "modules/listfiles/Downloadeintrag.h"

#include "common/Dateiauswahl.h"
#include "common/Fields.h"
#include "modules/richtext/RichTextFiles.h"

namespace vcm {

Downloadeintrag Downloadeintrag::fromLine(const QString &line)
{
    const QStringList f = Fields::split(line);
    Downloadeintrag e;
    e.Eintragsart = Fields::at(f, 0);
    e.Text = Fields::at(f, 1);
    e.HTML = Fields::at(f, 2);
    e.RTF = Fields::at(f, 3);
    // Only the file field gets kKeineDatei when it is missing, so an entry cut short after four
    // fields names no file instead of an empty one. The other fields come from Fields::at, which
    // the header describes as giving empty for a missing field.
    e.Datei = f.size() > 4 ? f[4] : Dateiauswahl::kKeineDatei;
    e.Kategorie = Fields::at(f, 5);
    return e;
}

Downloadeintrag Downloadeintrag::fromEditor(const QString &art, const QString &plainText, const QString &html,
                                            const QString &rtf, const QString &datei, const QString &kategorie)
{
    Downloadeintrag e;
    e.Eintragsart = art;
    e.Text = DownloadFile::plainTextField(plainText);
    // The HTML's breaks are first turned into CR LF so that htmlLine, which changes CR LF into
    // "<br>", sees every break the widget delivered.
    e.HTML = RichTextFiles::htmlLine(Fields::widgetBreaksToCrLf(html));
    e.RTF = RichTextFiles::rtfLine(rtf);
    e.Datei = datei;
    e.Kategorie = kategorie;
    return e;
}

Downloadeintrag Downloadeintrag::neu(const QString &kategorie)
{
    Downloadeintrag e;
    e.Eintragsart = QStringLiteral("F");
    e.Datei = Dateiauswahl::kKeineDatei;
    e.Kategorie = kategorie;
    return e;
}

QString Downloadeintrag::line() const
{
    // Text, HTML and Kategorie pass a blank to oneLine, the same call the contact address uses to
    // turn TAB and line breaks into blanks. Eintragsart, RTF and Datei use oneLine's default.
    const QString blank = QStringLiteral(" ");
    return Fields::join({Fields::oneLine(Eintragsart), Fields::oneLine(Text, blank), Fields::oneLine(HTML, blank),
                         Fields::oneLine(RTF), Fields::oneLine(Datei), Fields::oneLine(Kategorie, blank)});
}

QString Downloadeintrag::listText() const
{
    if (Eintragsart == QLatin1String("F"))
        return Kategorie + QStringLiteral(" -> ") + Text;
    return Kategorie + QStringLiteral(" -> --- ") + Text + QStringLiteral(" ---");
}

namespace DownloadFile {

QString plainTextField(const QString &editorText)
{
    QString s = Fields::widgetBreaksToCrLf(editorText);
    // The breaks are made CR LF first so that each one becomes a single " - ". For example, a
    // description of two lines "a" and "b" is stored as "a - b".
    s.replace(QLatin1String("\r\n"), QLatin1String(" - "));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return Fields::oneLine(s);
}

Content read(const QString &path)
{
    return ListFile::read(path, [](const QString &l) {
        // Only lines with fewer than six fields are rebuilt through fromLine and line(). A line
        // with six or more fields is kept as it stands, extra fields included.
        return Fields::split(l).size() < Downloadeintrag::kFieldCount ? Downloadeintrag::fromLine(l).line() : l;
    });
}

} // namespace DownloadFile
} // namespace vcm
