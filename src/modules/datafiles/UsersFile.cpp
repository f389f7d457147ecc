/*
 * Handles the user list file and the input rules of its level box. A user line holds name,
 * password and level separated by tabs. parse drops the header and empty lines and sorts the rest,
 * and lines() puts the header back. initialPassword draws ten characters from a fixed alphabet.
 */
#include "modules/datafiles/UsersFile.h"

#include "common/DataFile.h"
#include "common/InputRules.h"
#include "common/StringArray.h"

#include <QRandomGenerator>

namespace vcm {

Benutzereintrag Benutzereintrag::fromLine(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char('\t'));
    Benutzereintrag e;
    e.name = parts.value(0);
    e.passwort = parts.value(1);
    // Tabs after the second field belong to the level, so "a\tb\t1\t2" keeps the level "1\t2".
    // Fewer than three parts give an empty level.
    e.level = parts.size() > 2 ? QStringList(parts.mid(2)).join(QLatin1Char('\t')) : QString();
    return e;
}

QString Benutzereintrag::line() const
{
    return name + QLatin1Char('\t') + passwort + QLatin1Char('\t') + level;
}

namespace UsersFile {

const QString kHeader = QStringLiteral("Name\tPasswort\tLevel");

QStringList parse(const QStringList &fileLines)
{
    QStringList users;
    for (qsizetype i = 1; i < fileLines.size(); ++i)
        if (!fileLines[i].isEmpty())
            users << fileLines[i];
    SortString(users);
    return users;
}

QStringList read(const QString &path)
{
    return parse(DataFile::readLines(path).value_or(QStringList()));
}

QStringList lines(const QStringList &userLines)
{
    return QStringList{kHeader} + userLines;
}

static bool levelChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('-');
}

std::optional<QChar> filterLevelKey(QChar typed)
{
    if (levelChar(typed) || typed == QChar(8))
        return typed;
    return std::nullopt;
}

QString filterLevelText(const QString &text)
{
    return InputRules::keepAccepted(text, filterLevelKey);
}

QString initialPassword()
{
    // Letters and digits that cannot be mistaken for one another when read out.
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString out;
    for (int i = 0; i < 10; ++i)
        out += alphabet[QRandomGenerator::system()->bounded(int(alphabet.size()))];
    return out;
}

} // namespace UsersFile
} // namespace vcm
