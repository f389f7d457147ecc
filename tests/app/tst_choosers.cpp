// Every folder and file chooser of the program in its real window, used as a user does, for
// what happens when the chosen file is renamed on disk by another program while its record is
// shown: opening the file list and closing it with Escape chooses nothing, so "Übernehmen"
// writes the name the record had.
#include "common/ProjectFolder.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ModuleWindows.h"
#include "structure/StructureWindows.h"
#include "structure/zovedit/ZOVEditSetup.h"
#include "support/Controls.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <memory>

#include "support/EditingSurfaceTestMain.h"

using namespace vcm;

namespace {

// Field `field` of line `line` of a Windows-1252 data file.
QString storedField(const QString &path, int line, int field)
{
    const QStringList lines = QString::fromLatin1(test::readBytes(path)).split(QStringLiteral("\r\n"));
    return lines.value(line).split(QLatin1Char('\t')).value(field);
}

void clickButton(QWidget *window, const QString &name)
{
    auto *b = test::control<QPushButton>(window, name);
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// How the row's record is brought on screen after the window opened with its first record.
enum class Record { Shown, SecondListEntry, ContentTab };

} // namespace

Q_DECLARE_METATYPE(Record)

class ChoosersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_project;
    QMainWindow *m_main = nullptr;
    QList<MessageService::Message> m_messages;

    QString path(const QString &rel) const { return m_project->filePath(rel); }

private slots:
    void initTestCase()
    {
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return MessageService::Answer::Yes;
        });
        m_main = new QMainWindow;
        auto *area = new QMdiArea(m_main);
        m_main->setCentralWidget(area);
        WindowRegistry::instance().setMainWindow(m_main, area);
        registerStructureWindows();
        registerZovEdit();
        registerModuleWindows();
        m_main->resize(1200, 860);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }

    void init()
    {
        // The demo site in a project folder of each case's own.
        m_project = std::make_unique<QTemporaryDir>();
        QVERIFY(test::copyDemoSite(m_project->path()));
        ProjectFolder::setCurrent(ProjectFolder(m_project->path()));
        m_messages.clear();
    }

    void cleanup()
    {
        WindowRegistry::instance().unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase()
    {
        WindowRegistry::instance().setMainWindow(nullptr, nullptr);
        delete m_main;
        MessageService::setHandler({});
    }

    void vanishedFileIsKept_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Record>("record");
        QTest::addColumn<QString>("fileList");
        QTest::addColumn<QString>("file");     // the chosen file, renamed on disk
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");   // the field as the record holds it
        QTest::newRow("page picture") << "Form_Struktureditor" << Record::Shown << "Combo_Fu_Datei"
                                      << "basis/logo.gif" << "daten/basis.kiv" << 1 << 4 << "logo.gif";
        QTest::newRow("block picture") << "Form_Struktureditor" << Record::ContentTab << "Combo_Datei"
                                       << "basis/logo.gif" << "daten/produkt.kiv" << 1 << 2 << "logo.gif";
        QTest::newRow("download file") << "Form_Download" << Record::SecondListEntry << "Combo_Datei"
                                       << "download/preisliste-2025.pdf" << "daten/download.kiv" << 2 << 4
                                       << "preisliste-2025.pdf";
        QTest::newRow("category picture") << "Form_Galerie" << Record::Shown << "Combo_Datei"
                                          << "galerie/sommer/strand.jpg" << "daten/galerie.kiv" << 1 << 4
                                          << "sommer\\strand.jpg";
        QTest::newRow("gallery picture") << "Form_Galerie" << Record::Shown << "Combo_Datei2"
                                         << "galerie/sommer/strand.jpg" << "daten/galerie.kiv" << 1 << 6
                                         << "Am Strand=sommer\\strand.jpg";
    }
    void vanishedFileIsKept()
    {
        QFETCH(QString, window);
        QFETCH(Record, record);
        QFETCH(QString, fileList);
        QFETCH(QString, file);
        QFETCH(QString, dataFile);
        QFETCH(int, line);
        QFETCH(int, field);
        QFETCH(QString, stored);
        QCOMPARE(storedField(path(dataFile), line, field), stored);

        WindowRegistry::instance().open(window);
        QWidget *w = WindowRegistry::instance().loaded(window);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        if (record == Record::SecondListEntry) {
            auto *list = test::control<QListWidget>(w, "LB_Beschreibung");
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            QCOMPARE(list->currentRow(), 1);
        } else if (record == Record::ContentTab) {
            auto *tabs = test::control<QTabBar>(w, "TabStrip");
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            QCOMPARE(tabs->currentIndex(), 1);
        }
        auto *combo = test::control<QComboBox>(w, fileList);
        const QString fileName = file.section(QLatin1Char('/'), -1);
        QTRY_COMPARE(combo->currentText(), fileName);

        QVERIFY(QFile::rename(path(file), path(file + ".umbenannt")));
        test::openAndClose(combo);
        clickButton(w, "Cbt_Übernehmen");
        QCOMPARE(storedField(path(dataFile), line, field), stored);
        // The box says that the file is missing, as for a record loaded without its file.
        QCOMPARE(combo->currentText(), Dateiauswahlpaar::markedEntry(stored.section(QLatin1Char('='), -1)));
        QVERIFY(m_messages.isEmpty());
    }
};

VCM_EDITING_SURFACE_TEST_MAIN(ChoosersTest)
#include "tst_choosers.moc"
