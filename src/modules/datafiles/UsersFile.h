#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace vcm {

// One user of the site's protected area as its line holds it: name TAB password TAB level,
// the level being all the rest of the line (it may hold further TABs).
struct Benutzereintrag
{
    QString name;
    QString passwort;
    QString level;

    static Benutzereintrag fromLine(const QString &line);
    QString line() const;
};

namespace UsersFile {

// daten\login.kiv: the header line, then one line per user. The site's scripts compare the
// password as it stands in the file.
extern const QString kHeader;

// The user lines of a file: the first line is dropped whatever it holds, empty lines are
// skipped, the rest sorted by whole line.
QStringList parse(const QStringList &fileLines);
QStringList read(const QString &path);
QStringList lines(const QStringList &userLines);

// The level box takes digits, "," and "-" (and Backspace).
std::optional<QChar> filterLevelKey(QChar typed);
QString filterLevelText(const QString &text);

// A new user's initial password: random, never the same built-in value.
QString initialPassword();

} // namespace UsersFile
} // namespace vcm
