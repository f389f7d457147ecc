#pragma once

// A project folder in a temporary directory for the module windows' tests: every window
// reads and writes its daten\ file there, and every message box is recorded instead of shown.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace vcm::test {

class ModuleTestFolder
{
protected:
    QTemporaryDir m_dir;
    QList<MessageService::Message> m_messages;

    // For initTestCase: makes the folder the current project and records the messages.
    bool setUpFolder()
    {
        if (!m_dir.isValid())
            return false;
        ProjectFolder::setCurrent(ProjectFolder(m_dir.path()));
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages.append(m);
            return MessageService::Answer::Ok;
        });
        return true;
    }
    // For init: an empty daten\ folder and no messages.
    bool emptyDataFolder()
    {
        m_messages.clear();
        QDir(m_dir.filePath("daten")).removeRecursively();
        return QDir().mkpath(m_dir.filePath("daten"));
    }
    static void tearDownFolder() { MessageService::setHandler({}); }
};

// Clicks the push button named `name` inside `w`, as the user does.
inline void clickButton(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(QString::fromUtf8(name));
    Q_ASSERT(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace vcm::test
