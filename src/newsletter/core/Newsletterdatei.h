#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vcm {

// A newsletter text newsletter\<name>.txt: sender, subject, the attachment and page line,
// then the body (Windows-1252, CR LF).
struct Newsletterdatei
{
    static inline const QString kOrdner = QStringLiteral("newsletter");
    static inline const QString kAnhangOrdner = QStringLiteral("newsletter\\anhang");

    QString betreff;
    QStringList anhaenge; // in list order (sorted)
    QString seite;
    QString body;         // line breaks as CR LF

    // Reads the lines of a file. Attachments are kept only when `vorhanden` holds the same
    // name (letter case counts); the page is taken only from a line of exactly n + 2 parts.
    static Newsletterdatei aus(const QStringList &lines, const QStringList &vorhanden);
    static std::optional<Newsletterdatei> lesen(const QString &path, const QStringList &vorhanden);

    // "n|a1|...|an|page"
    QString zeile3() const;
    // The whole file: sender, subject, line 3, body + CR LF.
    QStringList lines(const QString &absender) const;
    bool schreiben(const QString &path, const QString &absender, QString *error = nullptr) const;

    // A new file: two empty lines, "0", the body.
    static bool neuSchreiben(const QString &path, const QString &body, QString *error = nullptr);
};

namespace NewsletterNamen {
// The characters that names of newsletters and files may not hold (Windows' rules).
inline const QString kVerboten = QStringLiteral("\\/:*?\"<>|");
// True when "<name>.txt" is a file name Windows accepts: none of the characters above,
// no control character, not "." or "..", not ending in a dot or blank, no reserved
// device name, and every character has a Windows-1252 byte.
bool gueltig(const QString &name);
// The newsletter files (*.txt, letter case ignored) of the folder, sorted as the list shows them.
QStringList dateien(const QString &folder);
// The file of `list` equal to `name` ignoring letter case, or empty.
QString finde(const QStringList &list, const QString &name);
// The plain files of the attachments folder that a newsletter can name (not hidden, no
// "|" or TAB or line break in the name), sorted by name ignoring case.
QStringList anhaenge(const QString &folder);
} // namespace NewsletterNamen

// The placeholder lists of the newsletter window and the settings window. Item 0 is the
// prompt "Wählen Sie einen variablen Text".
namespace Platzhalter {
QStringList eintraegeNewsletter();
QStringList eintraegeStandardtext();
// The token typed for item `index` (>= 1); empty for the prompt.
QString token(const QStringList &items, int index);
} // namespace Platzhalter

} // namespace vcm
