// The HTML block editor on the real web engine: one control (one surface) for the whole
// program, a second one only where a control must be created afresh.
#include "common/Cp1252.h"
#include "common/ui/MessageService.h"
#include "shell/ShellServices.h"
#include "structure/zovedit/ClassDHTML.h"
#include "structure/zovedit/ZOVEdit.h"
#include "structure/zovedit/ZOVEditLink.h"
#include "structure/zovedit/ZOVEditSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>
#include <functional>

using namespace vcm;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers the link dialog as soon as it is up (InsertLink reads the document first).
void whenLinkDialog(std::function<void(ZOVEditLink *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *dlg = qobject_cast<ZOVEditLink *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dlg);
    });
    timer->start();
}

} // namespace

class ZOVEditTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ZOVEdit *m_edit = nullptr;
    QList<MessageService::Message> m_messages;

    QAction *action(const char *key) { return m_edit->findChild<QAction *>(QString::fromLatin1(key)); }
    QComboBox *cssClass() { return m_edit->findChild<QComboBox *>("CssClass"); }

    QVariant js(const QString &script)
    {
        auto r = m_edit->evaluate(script);
        if (!r)
            qWarning("script timed out: %s", qPrintable(script));
        return r.value_or(QVariant());
    }
    QString body() { return js("zov.read().html").toString(); }

    bool load(const QString &html)
    {
        QSignalSpy ready(m_edit, &ZOVEdit::documentReady);
        m_edit->setTextHTML(html);
        return ready.wait(5000) && m_edit->isReady();
    }
    // Waits until the control has taken over a state report at least as new as `seq`.
    bool stateAt(int seq)
    {
        QSignalSpy spy(m_edit, &ZOVEdit::displayChanged);
        for (int i = 0; i < 50; ++i) {
            if (m_edit->surfaceState().value("seq").toInt() >= seq)
                return true;
            spy.wait(100);
        }
        return false;
    }
    bool selectText(const QString &needle, int occurrence = 0)
    {
        const int seq = js(QString("zov.selectText(%1, %2)").arg(ZOVEdit::jsString(needle)).arg(occurrence)).toInt();
        return seq > 0 && stateAt(seq);
    }
    bool caretIn(const QString &needle, int offset = 1)
    {
        const int seq = js(QString("zov.selectText(%1, 0, %2)").arg(ZOVEdit::jsString(needle)).arg(offset)).toInt();
        return seq > 0 && stateAt(seq);
    }
    bool selectNode(const QString &selector, bool contentsOnly)
    {
        const int seq = js(QString("zov.selectNode(%1, %2)")
                               .arg(ZOVEdit::jsString(selector), contentsOnly ? "true" : "false"))
                            .toInt();
        return seq > 0 && stateAt(seq);
    }
    bool freshState()
    {
        return stateAt(js("zov.pushState()").toInt());
    }
    void click(const char *key)
    {
        QAction *a = action(key);
        QVERIFY2(a && a->isEnabled(), key);
        a->trigger();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeFile(m_dir.filePath("font.kiv"),
                  Cp1252::encode("Art\tBez\tFont\tGr\tFarbe\tKlasse\r\n"
                                 "font\tStandard\tArial\t10\t000000\tstd\r\n"
                                 "font\tTitel\tArial\t14\t1F3A5C\ttit\r\n"
                                 "font\tStandard zwei\tArial\t11\t000000\tstd\r\n"
                                 "font_download\tDownload\tArial\t9\t000000\tdl\r\n"
                                 "\r\n"));
        writeFile(m_dir.filePath("styles.css"), "p { margin: 0; }\r\n");
        QDir(m_dir.path()).mkdir("basis");
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages.append(m);
            return MessageService::Answer::Ok;
        });
        m_edit = new ZOVEdit(ProjectFolder(m_dir.path()));
        m_edit->resize(700, 400);
        m_edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_edit));
        QTRY_VERIFY_WITH_TIMEOUT(m_edit->isReady(), 10000);
    }

    void cleanupTestCase()
    {
        delete m_edit;
        m_edit = nullptr;
        MessageService::setHandler({});
    }

    void startsWithTheStyleTable()
    {
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_edit->fontsLoaded());
        QVERIFY(m_edit->isEnabled());
        QComboBox *c = cssClass();
        QCOMPARE(c->count(), 5);
        QCOMPARE(c->itemText(0), QString());
        QCOMPARE(c->itemText(2), QStringLiteral("Titel"));
        QCOMPARE(c->itemData(4).toInt(), 4);
        // The first document is a plain paragraph; nothing was edited, so it reads back as set.
        QCOMPARE(body(), QStringLiteral("<p>&nbsp;</p>"));
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P>&nbsp;</P>"));
        // The document carries the style rules (font rows only) and the style sheet.
        const QString head = js("document.head.innerHTML").toString();
        QVERIFY(head.contains(".std { font-family: Arial; font-size: 12px;"));
        QVERIFY(head.contains(".tit {"));
        QVERIFY(!head.contains(".dl {"));
        QVERIFY(head.contains("p { margin: 0; }"));
        // Scripts of the page itself never run.
        QCOMPARE(js("typeof zov").toString(), QStringLiteral("object"));
    }

    void missingStyleTableDisablesButDocumentsLoad()
    {
        QTemporaryDir empty;
        m_messages.clear();
        ZOVEdit other{ProjectFolder(empty.path())};
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("Die Datei font.kiv konnte nicht geladen werden!"));
        QCOMPARE(m_messages[0].title, QStringLiteral("ZOVEdit"));
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Critical);
        QVERIFY(!other.isEnabled());
        auto *c = other.findChild<QComboBox *>("CssClass");
        QCOMPARE(c->count(), 3);
        QCOMPARE(c->itemText(0), QStringLiteral("groß"));
        QSignalSpy ready(&other, &ZOVEdit::documentReady);
        other.setTextHTML("");
        QVERIFY(ready.wait(10000));
        QCOMPARE(other.evaluate("zov.read().html")->toString(), QStringLiteral("<p>&nbsp;</p>"));
        QCOMPARE(m_messages.size(), 1);
        m_messages.clear();
    }

    void emptyBlockGetsTheDefaultStyle()
    {
        QVERIFY(load(""));
        QCOMPARE(body(), QStringLiteral("<p class=\"std\">&nbsp;</p>"));
        // Only viewed: the block stays empty.
        QCOMPARE(m_edit->TextHTML(), QString());
        QVERIFY(!m_edit->isModified());
    }

    void viewedBlockKeepsItsBytes()
    {
        const QString stored = "<P class=std>Hallo  <B>Welt</B></P><TABLE><TR><TD>x</TD></TR></TABLE>";
        QVERIFY(load(stored));
        QVERIFY(caretIn("Hallo"));
        QCOMPARE(m_edit->TextHTML(), stored);
        // Opening and closing the source view without a change keeps the bytes too.
        click("code");
        QVERIFY(m_edit->codeView());
        QCOMPARE(m_edit->findChild<QPlainTextEdit *>("Code")->toPlainText(), stored);
        click("code");
        QVERIFY(!m_edit->codeView());
        QCOMPARE(m_edit->TextHTML(), stored);
    }

    void readBackNeverLosesTheBlock()
    {
        // While the document loads, the block is what was set.
        m_edit->setTextHTML("<P>eins</P>");
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P>eins</P>"));
        QSignalSpy ready(m_edit, &ZOVEdit::documentReady);
        QVERIFY(ready.wait(5000));
        // An edit is read from the surface at once, without waiting for its report.
        js("zov.selectText('eins', 0, 4); document.execCommand('insertText', false, ' zwei'); 1");
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<p>eins zwei</p>"));
        // A quick switch: the next block is never empty and never the old one.
        m_edit->setTextHTML("<P>drei</P>");
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P>drei</P>"));
        QVERIFY(ready.wait(5000));
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P>drei</P>"));
    }

    void surfaceFailureKeepsTheEditedBody()
    {
        QVERIFY(load("<P>vorher</P>"));
        js("zov.selectText('vorher', 0, 6); document.execCommand('insertText', false, '!'); 1");
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<p>vorher!</p>"));
        const qint64 pid = m_edit->surface()->page()->renderProcessPid();
        QVERIFY(pid > 0);
        QSignalSpy gone(m_edit->surface()->page(), &QWebEnginePage::renderProcessTerminated);
        QSignalSpy ready(m_edit, &ZOVEdit::documentReady);
        ::kill(pid_t(pid), SIGKILL);
        QVERIFY(gone.wait(5000));
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<p>vorher!</p>"));
        QVERIFY(ready.wait(10000));
        QCOMPARE(body(), QStringLiteral("<p>vorher!</p>"));
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<p>vorher!</p>"));
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ZOVEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zovedit.moc"
