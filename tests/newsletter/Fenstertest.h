// What the window tests of the newsletter share: finding and clicking controls as a user
// does, a fresh project folder per test, and the message boxes recorded and answered.
#pragma once

#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "transfer/engine/PasswordProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace vcm::test {

inline void writeRaw(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

template<typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromUtf8(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

inline void click(QWidget *w, const char *name)
{
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}

// Clicks a list entry by its text.
inline void clickEntry(QListWidget *list, const QString &text, Qt::KeyboardModifiers mods = {})
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(items.first()).center());
}

inline QStringList texts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The state of a window test: the recorded message boxes, the answers to give them (Ok when
// none is queued) and the project folder of the current test.
class Fenstertest
{
protected:
    using Answer = MessageService::Answer;

    QTemporaryDir m_keys;
    QList<MessageService::Message> m_messages;
    QList<Answer> m_answers;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString file(const QString &rel) const { return m_dir->filePath(rel); }

    // From initTestCase.
    void einrichten()
    {
        QStandardPaths::setTestModeEnabled(true);
        PasswordProtection::setKeyFolder(m_keys.path());
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return m_answers.isEmpty() ? Answer::Ok : m_answers.takeFirst();
        });
    }
    // From init: a new empty project folder, no messages.
    void neuerOrdner()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        ProjectFolder::setCurrent(ProjectFolder(m_dir->path()));
        m_messages.clear();
        m_answers.clear();
    }
};

} // namespace vcm::test
