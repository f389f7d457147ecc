#pragma once

// What the window tests of the content modules share: a data file's lines, a user's clicks
// and picks, and the project folder with a main window whose MDI area the windows open in.

#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ModuleWindows.h"
#include "shell/ShellState.h"
#include "support/Controls.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QList>
#include <QListWidget>
#include <QMainWindow>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace vcm::test {

// The CR LF lines of a Windows-1252 file (no empty line after the last CR LF).
inline QStringList fileLines(const QString &path)
{
    QStringList lines = QString::fromLatin1(readBytes(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline void click(QWidget *window, const char *name)
{
    auto *b = window->findChild<QPushButton *>(QString::fromUtf8(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void clickItem(QListWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Picks the last entry with this text: the list opened with a click, the entry clicked in it.
inline void pick(QComboBox *combo, const QString &text)
{
    chooseEntry(combo, text);
    QCOMPARE(combo->currentText(), text);
}

// A list window made narrower than its window buttons: the buttons move out to the left,
// and the list column still takes the window's height.
inline void checkNarrowLayout(QWidget *window)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QVERIFY(sub);
    sub->showNormal();
    sub->resize(260, 520);
    auto *buttons = window->findChild<QWidget *>(QStringLiteral("Picture_Obt"));
    auto *frame = window->findChild<QGroupBox *>(QStringLiteral("Frame_Dateibeschreibung"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("LB_Beschreibung"));
    auto *listButtons = window->findChild<QWidget *>(QStringLiteral("Picture_Buttons"));
    QVERIFY(buttons && frame && list && listButtons);
    const int px60 = 60 / 15, px540 = 540 / 15;
    QVERIFY(window->width() < buttons->width() + px60);
    QCOMPARE(buttons->x(), window->width() - buttons->width() - px60);
    QCOMPARE(buttons->y(), window->height() - buttons->height() - px60);
    QCOMPARE(frame->height(), window->height() - frame->y() - px540);
    QCOMPARE(listButtons->y(), frame->height() - listButtons->height() - 75 / 15);
    QCOMPARE(list->height(), frame->height() - list->y() - 435 / 15);
}

// "Dateimanager" of a list window: the file manager (a stand-in with its area list) opens on
// area `areaIndex` with MinSizeSkip set, and the window's data file stays as it was.
inline void checkFileManagerOpener(QWidget *window, int areaIndex, const QString &dataFile)
{
    auto &reg = WindowRegistry::instance();
    reg.registerWindow("Form_DateiManager", "Datei Manager", WindowRegistry::Kind::Child, [](QWidget *) {
        auto *fm = new QWidget;
        auto *combo = new QComboBox(fm);
        combo->setObjectName("Combo_Webseite");
        combo->addItems({"Seitenmanager", "Download", "Galerie", "Newsletter - Dateianhang"});
        return fm;
    });
    const QByteArray before = readBytes(dataFile);
    ShellState::MinSizeSkip = false;
    click(window, "Cbt_DManager");
    QWidget *fm = reg.loaded("Form_DateiManager");
    QVERIFY(fm);
    QVERIFY(ShellState::MinSizeSkip);
    QCOMPARE(fm->findChild<QComboBox *>("Combo_Webseite")->currentIndex(), areaIndex);
    QCOMPARE(readBytes(dataFile), before);
    reg.unload("Form_DateiManager");
    ShellState::MinSizeSkip = false;
}

// A project folder with font.kiv, the module windows registered in a shown main window,
// and every message box collected instead of shown.
class ModuleWindowFixture
{
public:
    QTemporaryDir dir;
    QMainWindow *main = nullptr;
    QMdiArea *area = nullptr;
    QList<MessageService::Message> messages;

    QString path(const QString &rel) const { return dir.filePath(rel); }

    // From initTestCase, after the test's own files are in place.
    void setUp(const QByteArray &fontKiv, const QSize &mainSize)
    {
        QVERIFY(dir.isValid());
        QVERIFY(DataFile::writeBytes(path("font.kiv"), fontKiv).ok);
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        main = new QMainWindow;
        area = new QMdiArea(main);
        main->setCentralWidget(area);
        WindowRegistry::instance().setMainWindow(main, area);
        registerModuleWindows();
        main->resize(mainSize);
        main->show();
        MessageService::setHandler([this](const MessageService::Message &m) {
            messages.append(m);
            return MessageService::Answer::Ok;
        });
    }

    // From init: an empty data folder, no messages.
    void resetData()
    {
        QDir(path("daten")).removeRecursively();
        QVERIFY(QDir().mkpath(path("daten")));
        messages.clear();
    }

    // From cleanup: the windows closed; no test may leave a message unexpected.
    void closeWindows()
    {
        WindowRegistry::instance().unloadAll();
        QVERIFY(messages.isEmpty());
    }

    // From cleanupTestCase.
    void tearDown()
    {
        WindowRegistry::instance().unloadAll();
        WindowRegistry::instance().setMainWindow(nullptr, nullptr);
        delete main;
        main = nullptr;
        MessageService::setHandler({});
    }
};

} // namespace vcm::test
