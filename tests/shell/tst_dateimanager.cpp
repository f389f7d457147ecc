// The file manager window driven as a user drives it: areas and subfolders, copying both
// ways, deleting, previews, drops, the hand-off to the image editor, path.kiv, the layout
// and the minimum size.
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "shell/DateimanagerWindows.h"
#include "shell/ShellServices.h"
#include "shell/filemanager/ImageFiles.h"
#include "shell/ui/DateiListe.h"
#include "shell/ui/Form_DateiManager.h"
#include "shell/ZOVFrame.h"
#include "support/Controls.h"
#include "support/PictureFiles.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <memory>

using namespace vcm;

namespace {
// Missing parent folders are made first, so tests can write into areas such as "download" or
// "galerie" that do not exist yet. A failed open is recorded as a test failure, and the file
// closes when f leaves scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the item texts in display order, so comparisons also check the list's sorting.
QStringList texts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
} // namespace

// Each test gets a fresh temporary tree with "projekt" and "pc" subfolders. The window is built
// per test by open() and destroyed in cleanup. Messages and editor hand-offs are captured by
// handlers installed in initTestCase and reinstalled where a test replaces them.
class DateimanagerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Form_DateiManager> m_fm;
    // Holds every message box the window raised, in order. The handler answers each one, so none
    // waits.
    QList<MessageService::Message> m_messages;
    // A copy of ImageFiles taken at the moment the editor is opened.
    QStringList m_handedOver;
    int m_editorOpened = 0;

    // Gives paths inside the project tree; with no argument it gives the project root itself.
    QString project(const QString &rel = QString()) const { return QDir(m_dir->filePath("projekt")).filePath(rel); }
    QString pc(const QString &rel = QString()) const { return QDir(m_dir->filePath("pc")).filePath(rel); }
    // Looks controls of the window up by object name through the support helper.
    template<typename T> T *find(const QString &name) const { return test::control<T>(m_fm.get(), name); }
    DateiListe *left() const { return find<DateiListe>("File_APlatz"); }
    DateiListe *right() const { return find<DateiListe>("File_Webseite"); }
    QPushButton *button(const QString &name) const { return find<QPushButton>(name); }

    void open()
    {
        // The window reads its folders when it is built, so files a test expects in the lists are
        // written before open().
        m_fm = std::make_unique<Form_DateiManager>(ProjectFolder(project()));
        m_fm->show();
        // Waiting until the window is exposed settles its geometry, so the item rectangles used
        // for clicks are valid.
        QVERIFY(QTest::qWaitForWindowExposed(m_fm.get()));
    }
    void close()
    {
        // Destroying the window writes path.kiv, as pathKivMemory checks.
        m_fm.reset();
    }
    // Clicks the items with these texts, holding Ctrl after the first.
    void pick(QListWidget *list, const QStringList &names)
    {
        // The first click is plain and replaces the selection; later clicks hold Ctrl and add to
        // it. A name matching no item or several items fails the test instead of clicking the
        // wrong one.
        bool first = true;
        for (const QString &n : names) {
            const auto found = list->findItems(n, Qt::MatchExactly);
            QVERIFY2(found.size() == 1, qPrintable(n));
            const QRect r = list->visualItemRect(found[0]);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                              r.center());
            first = false;
        }
    }
    void drop(DateiListe *list, const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        // Both events are sent straight to the viewport's centre, without a real drag.
        const QPoint at = list->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        // A real drop only follows an accepted drag enter, so the test stops here if the list
        // refuses the data.
        QVERIFY(enter.isAccepted());
        QDropEvent ev(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &ev);
    }

private slots:
    void initTestCase()
    {
        // Every message is recorded and answered Ok, so no box waits for a user.
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return MessageService::Answer::Ok;
        });
        // The image editor is replaced by a dialog that counts its openings and copies the
        // handed-over files. It then rejects itself on the first turn of its event loop, so
        // opening it modally returns at once.
        WindowRegistry::instance().registerWindow(
            "Form_Bildbearbeitung", "Bildbearbeitung", WindowRegistry::Kind::Modal, [this](QWidget *parent) {
                ++m_editorOpened;
                m_handedOver = ImageFiles;
                auto *d = new QDialog(parent);
                QTimer::singleShot(0, d, &QDialog::reject);
                return d;
            });
    }

    void init()
    {
        // Replacing the old pointer deletes the previous test's tree.
        m_dir = std::make_unique<QTemporaryDir>();
        // basis gets two subfolders in mixed case and a deeper level. These check the case-blind
        // sorting and that only direct subfolders are listed.
        QDir().mkpath(project("basis/zeta"));
        QDir().mkpath(project("basis/Alpha/tiefer"));
        QDir().mkpath(pc());
        m_messages.clear();
        m_handedOver.clear();
        m_editorOpened = 0;
        // ImageFiles lives outside the window, so it is cleared to keep one test's hand-off out of
        // the next.
        ImageFiles.clear();
    }

    void cleanup()
    {
        // The window is destroyed while its temporary folder still exists, since destroying it
        // writes path.kiv into that folder.
        close();
    }

    void areasAndSubfolderList()
    {
        writeFile(project("basis/logo.gif"), "g");
        open();
        auto *lb = find<QListWidget>("LB_Subdir");
        // The main folder comes first, then the subfolders sorted without regard to case, so
        // "Alpha" comes before "zeta". "tiefer" lies one level deeper and is not listed.
        QCOMPARE(texts(lb), (QStringList{"Hauptverzeichnis", "Alpha", "zeta"}));
        QCOMPARE(lb->currentRow(), 0);
        QCOMPARE(texts(right()), QStringList{"logo.gif"});
        QVERIFY(button("Cbt_Hinzufügen")->isEnabled());
        // On the main folder there is nothing to remove, and with nothing selected the editor
        // button is off.
        QVERIFY(!button("Cbt_Löschen")->isEnabled());
        QVERIFY(!button("CmdAnpassen")->isEnabled());
        // The attachments' folder is missing in this project: it is made when shown.
        auto *combo = find<QComboBox>("Combo_Webseite");
        // Choosing the attachments area creates its missing folder without a message. That area
        // offers no subfolders, so the list is emptied and disabled and adding is off.
        test::chooseEntry(combo, "Newsletter - Dateianhang");
        QVERIFY(QFileInfo(project("newsletter/anhang")).isDir());
        QCOMPARE(right()->folder(), project("newsletter/anhang"));
        QVERIFY(!lb->isEnabled());
        QCOMPARE(lb->count(), 0);
        QVERIFY(!button("Cbt_Hinzufügen")->isEnabled());
        QVERIFY(m_messages.isEmpty());
        // Choosing a subfolder shows its files and enables its removal.
        test::chooseEntry(combo, "Seitenmanager");
        // The file is written after the area is chosen, so the click on "zeta" in row 2 must read
        // that folder afresh.
        writeFile(project("basis/zeta/z.gif"), "z");
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(lb->item(2)).center());
        QCOMPARE(texts(right()), QStringList{"z.gif"});
        QVERIFY(button("Cbt_Löschen")->isEnabled());
    }

    void newSubfolderAndRemoval()
    {
        writeFile(project("download/info.pdf"), "pdf");
        open();
        test::chooseEntry(find<QComboBox>("Combo_Webseite"), "Download");
        auto *lb = find<QListWidget>("LB_Subdir");
        auto *box = find<QLineEdit>("TB_Subdir");
        QVERIFY(!box->isEnabled());
        // Add opens the name box and enables OK.
        QTest::mouseClick(button("Cbt_Hinzufügen"), Qt::LeftButton);
        QVERIFY(box->isEnabled());
        QVERIFY(button("Cbt_OK")->isEnabled());
        // "Info.PDF" clashes, ignoring case, with the file info.pdf already there. The result is
        // one critical message, and the name stays in the box for correction.
        QTest::keyClicks(box, "Info.PDF");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Datei Manager"));
        QCOMPARE(m_messages[0].text, QStringLiteral("Der eingegebene Verzeichnisname existiert bereits.\r\n"
                                                    "Bitte geben Sie einen anderen Verzeichnisnamen ein!"));
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Critical);
        QVERIFY(box->isEnabled());
        QCOMPARE(box->text(), QStringLiteral("Info.PDF"));

        box->clear();
        // The slash makes the name invalid. The message has no icon, and no folder appears inside
        // the area or above the project.
        QTest::keyClicks(box, "../raus");
        QTest::mouseClick(button("Cbt_OK"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[1].text, QStringLiteral("Der Verzeichnisname darf keines der folgenden Zeichen enthalten\r\n"
                                                    "\r\n\\ / : * ? \" < > |\r\n"));
        QCOMPARE(m_messages[1].icon, MessageService::Icon::None);
        QVERIFY(!QFileInfo::exists(project("raus")));
        QVERIFY(!QFileInfo::exists(m_dir->filePath("raus")));

        box->clear();
        // The typed name is stored in lower case with the space turned into an underscore. The
        // keypad Enter submits just like Return.
        QTest::keyClicks(box, "Neue Bilder");
        QTest::keyClick(box, Qt::Key_Enter);
        QVERIFY(QFileInfo(project("download/neue_bilder")).isDir());
        // The new folder is sorted into the list and becomes current, empty and removable. The
        // name box is closed and cleared.
        QCOMPARE(texts(lb), (QStringList{"Hauptverzeichnis", "neue_bilder"}));
        QCOMPARE(lb->currentItem()->text(), QStringLiteral("neue_bilder"));
        QCOMPARE(right()->count(), 0);
        QVERIFY(button("Cbt_Löschen")->isEnabled());
        QVERIFY(!box->isEnabled());
        QVERIFY(box->text().isEmpty());

        // Esc closes the name box.
        QTest::mouseClick(button("Cbt_Hinzufügen"), Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!box->isEnabled());
        QVERIFY(!button("Cbt_OK")->isEnabled());

        // A folder that still holds files stays; an empty one goes.
        writeFile(project("download/neue_bilder/a.gif"), "a");
        // A folder that still holds a file is not removed; a message names it instead.
        QTest::mouseClick(button("Cbt_Löschen"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 3);
        QCOMPARE(m_messages[2].text, QStringLiteral("Das Verzeichnis 'neue_bilder' kann nicht gelöscht werden!\r\n"
                                                    "Bitte prüfen Sie, ob sich noch Dateien im Verzeichnis befinden."));
        QVERIFY(QFileInfo(project("download/neue_bilder")).isDir());
        QFile::remove(project("download/neue_bilder/a.gif"));
        // Once the folder is empty, removal succeeds and the view returns to the main folder and
        // its file.
        QTest::mouseClick(button("Cbt_Löschen"), Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(project("download/neue_bilder")));
        QCOMPARE(lb->currentRow(), 0);
        QCOMPARE(texts(right()), QStringList{"info.pdf"});
    }

    void copyBothWaysAndDelete()
    {
        // The names mix spaces, upper case, umlauts and an accent. Each file's content is its own
        // name, so every copy can be traced to its source.
        const QStringList names{"Hello World Ä.JPG", "Größe.PNG", "café.gif", "bleibt.txt"};
        for (const QString &n : names)
            writeFile(pc(n), n.toUtf8());
        // An older groesse.png already sits in the gallery, to be replaced by the copy of
        // Größe.PNG.
        writeFile(project("galerie/groesse.png"), "alt");
        open();
        test::chooseEntry(find<QComboBox>("Combo_Webseite"), "Galerie");
        // The computer side is pointed at the test's own folder instead of the process's current
        // directory.
        m_fm->setComputerFolder(pc());
        // Copying to the project stays off until something on the computer side is selected.
        QVERIFY(!button("CBt_Kopieren_APlatz")->isEnabled());
        pick(left(), {"Hello World Ä.JPG", "Größe.PNG", "café.gif"});
        QVERIFY(button("CBt_Kopieren_APlatz")->isEnabled());
        QTest::mouseClick(button("CBt_Kopieren_APlatz"), Qt::LeftButton);
        // Copies are renamed to lower case, with spaces turned into underscores, Ä into "ae", ö
        // into "oe" and ß into "ss", while é is kept. The older groesse.png is overwritten with
        // the new content.
        QCOMPARE(texts(right()), (QStringList{"café.gif", "groesse.png", "hello_world_ae.jpg"}));
        QCOMPARE(test::readBytes(project("galerie/groesse.png")), QByteArray("Größe.PNG"));
        QCOMPARE(test::readBytes(project("galerie/hello_world_ae.jpg")), QByteArray("Hello World Ä.JPG"));
        QVERIFY(!button("CBt_Kopieren_Webseite")->isEnabled());

        // Back to the computer: the project name is kept.
        pick(right(), {"hello_world_ae.jpg"});
        // Copying back keeps the project's name hello_world_ae.jpg.
        QTest::mouseClick(button("CBt_Kopieren_Webseite"), Qt::LeftButton);
        QVERIFY(texts(left()).contains("hello_world_ae.jpg"));
        QVERIFY(!button("CBt_Kopieren_APlatz")->isEnabled());

        // Delete on both sides, a read-only file too, without a question.
        QFile::setPermissions(project("galerie/café.gif"), QFileDevice::ReadOwner);
        // café.gif was made readable only for its owner; deleting it must still work.
        pick(right(), {"café.gif", "groesse.png"});
        QTest::mouseClick(button("CBt_Löschen_Webseite"), Qt::LeftButton);
        QCOMPARE(texts(right()), QStringList{"hello_world_ae.jpg"});
        pick(left(), {"bleibt.txt"});
        QTest::mouseClick(button("CBt_Löschen_APlatz"), Qt::LeftButton);
        QVERIFY(!QFile::exists(pc("bleibt.txt")));
        // Neither the overwrite nor any deletion raised a message or a question.
        QVERIFY(m_messages.isEmpty());
    }

    void copyOntoItselfIsReportedAndKeepsTheFile()
    {
        writeFile(project("basis/logo.gif"), "GIF89a");
        open();
        // The computer side browsed into the area itself.
        m_fm->setComputerFolder(project("basis"));
        // The computer side shows the area's own folder, so the copy's source and target are the
        // same file.
        pick(left(), {"logo.gif"});
        QTest::mouseClick(button("CBt_Kopieren_APlatz"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Datei Manager"));
        QVERIFY(m_messages[0].text.contains("logo.gif"));
        // The file keeps its bytes: copying a file onto itself must not truncate it.
        QCOMPARE(test::readBytes(project("basis/logo.gif")), QByteArray("GIF89a"));
    }

    void handOffToImageEditor()
    {
        for (const char *n : {"a.gif", "b.gif", "c.gif", "d.gif", "e.gif"})
            writeFile(project(QStringLiteral("basis/%1").arg(QLatin1String(n))), "x");
        open();
        // The files are picked out of order; the editor receives them in list order a, b, d, with
        // full paths.
        pick(right(), {"b.gif", "d.gif", "a.gif"});
        QVERIFY(button("CmdAnpassen")->isEnabled());
        QTest::mouseClick(button("CmdAnpassen"), Qt::LeftButton);
        QCOMPARE(m_editorOpened, 1);
        QCOMPARE(m_handedOver, (QStringList{project("basis/a.gif"), project("basis/b.gif"), project("basis/d.gif")}));
        // After the editor closes, every copy, delete and editor button is off.
        for (const char *b : {"CBt_Löschen_APlatz", "CBt_Kopieren_APlatz", "CBt_Löschen_Webseite",
                              "CBt_Kopieren_Webseite", "CmdAnpassen"})
            QVERIFY2(!button(b)->isEnabled(), b);
        // A current item without a selection never opens the editor.
        pick(right(), {"c.gif"});
        // A Ctrl-click on the selected c.gif deselects it but leaves it current, as the next
        // checks confirm.
        QTest::mouseClick(right()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          right()->visualItemRect(right()->findItems("c.gif", Qt::MatchExactly)[0]).center());
        QVERIFY(right()->currentItem());
        QVERIFY(right()->selectedItems().isEmpty());
        // The button is enabled in this state, yet its click must not open the editor, so the
        // count stays 1.
        QVERIFY(button("CmdAnpassen")->isEnabled());
        QTest::mouseClick(button("CmdAnpassen"), Qt::LeftButton);
        QCOMPARE(m_editorOpened, 1);
    }

    void previews()
    {
        QImage wide(260, 98, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        QDir().mkpath(project("basis"));
        QVERIFY(wide.save(project("basis/breit.bmp")));
        writeFile(project("basis/text.txt"), "kein Bild");
        // A PNG is decoded whole before it can be scaled: one this big is not decoded for a
        // preview, so a click never blocks the window, but its size and the reason are shown.
        writeFile(project("basis/riesig.png"), test::pngBlack(8000, 6000));
        writeFile(project("basis/foto.jpg"), test::jpegOf(8000, 6000));
        open();
        auto *check = find<QCheckBox>("CheckVorschau");
        auto *holder = find<QWidget>("PictureRight");
        // Ticking with no current item on either side changes nothing.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        // The click at x 5 lands on the check box itself. With no current item on either side, no
        // preview area appears.
        QVERIFY(check->isChecked());
        QVERIFY(!holder->isVisible());
        QVERIFY(!find<QWidget>("PictureLeft")->isVisible());
        pick(right(), {"breit.bmp"});
        QVERIFY(holder->isVisible());
        // The caption gives the pixel size. The 260x98 picture is shown halved at 130x49, scaled
        // into the label, with its ratio kept.
        QCOMPARE(find<ZOVFrame>("ZOVFrameRight")->Caption(), QStringLiteral("Bildgröße: 260 x 98"));
        auto *image = find<QLabel>("ImageRight");
        QCOMPARE(image->size(), QSize(130, 49));
        QVERIFY(image->hasScaledContents());
        pick(right(), {"text.txt"});
        // A file that is no picture keeps the preview area, with no caption and an unscaled grey
        // 130x98 field.
        QVERIFY(holder->isVisible());
        QVERIFY(find<ZOVFrame>("ZOVFrameRight")->Caption().isEmpty());
        QCOMPARE(image->size(), QSize(130, 98));
        QVERIFY(!image->hasScaledContents());
        QCOMPARE(QColor(image->grab().toImage().pixel(2, 2)), QColor(112, 112, 112));
        QVERIFY(image->accessibleName().isEmpty()); // no reason to give for a file that is no picture
        const QImage noPreview = image->grab().toImage();
        pick(right(), {"riesig.png"});
        // The 8000x6000 PNG still gets its size in the caption without being decoded. The reason
        // goes into the accessible name and is drawn in white on the same grey field.
        QCOMPARE(find<ZOVFrame>("ZOVFrameRight")->Caption(), QStringLiteral("Bildgröße: 8000 x 6000"));
        QCOMPARE(image->size(), QSize(130, 98));
        QCOMPARE(image->accessibleName(), QStringLiteral("VORSCHAU NICHT MÖGLICH: BILD ZU GROSS"));
        QVERIFY(image->isVisible());
        const QImage shown = image->grab().toImage();
        QVERIFY(shown != noPreview); // the reason is drawn in
        QCOMPARE(QColor(shown.pixel(2, 2)), QColor(112, 112, 112));
        // Near-white pixels, with a grey level above 200, stand for the drawn words; more than 100
        // of them show that text is there.
        int white = 0; // the words, drawn in white on the grey field
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                white += qGray(shown.pixel(x, y)) > 200;
        QVERIFY(white > 100);
        // A photograph shows its size at once; its picture, decoded at the preview's size on a
        // worker thread, follows.
        pick(right(), {"foto.jpg"});
        // The caption appears at once. QTRY_COMPARE keeps the event loop running until the
        // worker's picture arrives, filling the whole 130x98 field.
        QCOMPARE(find<ZOVFrame>("ZOVFrameRight")->Caption(), QStringLiteral("Bildgröße: 8000 x 6000"));
        QCOMPARE(image->size(), QSize(130, 98));
        QTRY_COMPARE(image->pixmap().size(), QSize(130, 98));
        QVERIFY(image->accessibleName().isEmpty());
        QVERIFY(image->hasScaledContents());
        // The red values are compared in steps of 16, so small JPEG colour errors do not matter.
        QCOMPARE(QColor(image->pixmap().toImage().pixel(2, 2)).red() / 16, 220 / 16); // the yellow field
        // A click elsewhere while it is decoded: the late photograph is dropped.
        pick(right(), {"foto.jpg"});
        // breit.bmp is picked while the second decode of foto.jpg may still be running.
        pick(right(), {"breit.bmp"});
        // Waiting for every worker and then processing events lets the late result be delivered.
        // The checks show it was discarded and the BMP preview stayed.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(find<ZOVFrame>("ZOVFrameRight")->Caption(), QStringLiteral("Bildgröße: 260 x 98"));
        QCOMPARE(image->size(), QSize(130, 49));
        QCOMPARE(QColor(image->pixmap().toImage().pixel(2, 2)), QColor(Qt::blue));
        // Unticking hides the preview area again.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QVERIFY(!holder->isVisible());
    }

    void drops()
    {
        writeFile(pc("Mein Foto.JPG"), "jpeg");
        open();
        // A computer file dropped on the project list is copied into the current area, basis,
        // under its normalised name.
        drop(right(), {QUrl::fromLocalFile(pc("Mein Foto.JPG"))});
        QCOMPARE(texts(right()), QStringList{"mein_foto.jpg"});
        QCOMPARE(test::readBytes(project("basis/mein_foto.jpg")), QByteArray("jpeg"));
        // Back onto the computer list: no renaming.
        QDir().mkpath(pc("zurueck"));
        m_fm->setComputerFolder(pc("zurueck"));
        // A drop on the computer list copies the file without changing its name.
        drop(left(), {QUrl::fromLocalFile(project("basis/mein_foto.jpg"))});
        QCOMPARE(texts(left()), QStringList{"mein_foto.jpg"});
        // A folder or a remote address copies nothing and is reported.
        drop(right(), {QUrl::fromLocalFile(pc("zurueck")), QUrl("http://example.com/x.gif")});
        // The folder and the http address give two messages, and the area's list is unchanged.
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(texts(right()), QStringList{"mein_foto.jpg"});
    }

    void unreadableDriveAsksAndGoesBack()
    {
        open();
        auto *drives = find<QComboBox>("Drive_APlatz");
        const QString before = drives->currentText();
        const QString folderBefore = m_fm->computerFolder();
        // Adds a drive entry whose path does not exist.
        drives->addItem("/gibt/es/nicht");
        int asked = 0;
        // The handler answers Retry to the first message and Cancel to the second, counting them
        // in the local asked, which it captures by reference.
        MessageService::setHandler([&](const MessageService::Message &m) {
            m_messages << m;
            return ++asked == 1 ? MessageService::Answer::Retry : MessageService::Answer::Cancel;
        });
        test::chooseRow(drives, drives->count() - 1);
        // The Ok handler is restored before any check, so a failing check cannot leave behind a
        // handler that refers to asked after this function has returned.
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return MessageService::Answer::Ok;
        });
        QCOMPARE(asked, 2); // Retry tried again, then Cancel
        // The message appends a backslash to the path and offers Retry and Cancel with a critical
        // icon.
        QCOMPARE(m_messages[0].text, QStringLiteral("Auf /gibt/es/nicht\\ kann nicht zugegriffen werden.\n\n"
                                                    "Das Gerät ist nicht bereit."));
        QCOMPARE(m_messages[0].buttons, MessageService::Buttons::RetryCancel);
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Critical);
        // After Cancel, both the drive box and the computer folder are back as before.
        QCOMPARE(drives->currentText(), before);
        QCOMPARE(m_fm->computerFolder(), folderBefore);
    }

    void openersSelectTheirArea()
    {
        // The openers work on the current project. It is set here and cleared at the end, so later
        // tests start without one.
        ProjectFolder::setCurrent(ProjectFolder(project()));
        registerDateimanagerWindows();
        // The test's own editor stands in for the real one again.
        initTestCase();
        // Area 2 shows the gallery. -1 keeps the area already shown, and 3 switches the same
        // loaded window to the attachments folder.
        ShellServices::openFileManager(2, true);
        auto *fm = WindowRegistry::instance().loaded<Form_DateiManager>("Form_DateiManager");
        QVERIFY(fm);
        QCOMPARE(fm->projectFolderShown(), project("galerie"));
        ShellServices::openFileManager(-1, true); // the main window's opener keeps the area
        QCOMPARE(fm->projectFolderShown(), project("galerie"));
        ShellServices::openFileManager(3, false);
        QCOMPARE(fm->projectFolderShown(), project("newsletter/anhang"));
        // Unloading the window writes path.kiv into the project.
        WindowRegistry::instance().unload("Form_DateiManager");
        QVERIFY(QFile::exists(project("path.kiv")));
        ProjectFolder::setCurrent(ProjectFolder(QString()));
    }

    void pathKivMemory()
    {
        open();
        // The default drive is a prefix of the working directory, which the computer side starts
        // in.
        const QString drive = m_fm->driveText();
        QVERIFY(QDir::currentPath().startsWith(drive));
        close();
        // The file holds the drive, the folder and the preview flag, each ended by CRLF, so
        // splitting gives an empty fourth entry.
        QStringList lines = QString::fromLatin1(test::readBytes(project("path.kiv"))).split("\r\n");
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], drive);
        QCOMPARE(lines[1], QDir::currentPath());
        QCOMPARE(lines[2], QStringLiteral("0"));
        QVERIFY(lines[3].isEmpty());

        // A hand-written file gives drive "/", the pc folder and a flag " 1 " with spaces around
        // it. The spaces are tolerated, and the preview opens ticked.
        writeFile(project("path.kiv"), QStringLiteral("/\r\n%1\r\n 1 \r\n").arg(pc()).toUtf8());
        open();
        QCOMPARE(m_fm->computerFolder(), pc());
        QCOMPARE(left()->folder(), pc());
        QVERIFY(find<QCheckBox>("CheckVorschau")->isChecked());
        const QString pcDrive = m_fm->driveText();
        close();
        // On closing, the drive as the window shows it, the folder and a bare "1" are written
        // back.
        QCOMPARE(test::readBytes(project("path.kiv")), QStringLiteral("%1\r\n%2\r\n1\r\n").arg(pcDrive, pc()).toUtf8());

        // For a folder that does not exist, the drive and folder fall back to "/". The preview
        // also stays unticked, even though the file says 1.
        writeFile(project("path.kiv"), "/\r\n/gibt/es/nicht\r\n1\r\n");
        open();
        QCOMPARE(m_fm->driveText(), QStringLiteral("/"));
        QCOMPARE(m_fm->computerFolder(), QStringLiteral("/"));
        QVERIFY(!find<QCheckBox>("CheckVorschau")->isChecked());
    }

    void layoutAtOpeningSize()
    {
        open();
        // The minimum size less the frame is the client size the window opens at.
        m_fm->resize(Form_DateiManager::kMinWidth - Form_DateiManager::kFrameWidth,
                     Form_DateiManager::kMinHeight - Form_DateiManager::kFrameHeight);
        // The expected values are twips, 15 to a pixel: x 5250 is 350, width 5040 is 336, and
        // height 6150 is 410.
        const QRect right = find<QWidget>("Frame_Webseite")->geometry();
        QCOMPARE(right.x(), 5250 / 15);
        QCOMPARE(right.width(), 5040 / 15);
        QCOMPARE(right.height(), 6150 / 15);
        QCOMPARE(find<QWidget>("Frame_APlatz")->height(), 6150 / 15);
        QCOMPARE(find<QWidget>("LB_Subdir")->height(), 1695 / 15);
        QCOMPARE(left()->y(), 3075 / 15);
        // Wider and higher by 300 x 420 twips: two more columns, one more row.
        m_fm->resize(m_fm->width() + 20, m_fm->height() + 28);
        // The extra 20x28 pixels are 300x420 twips. The right frame moves by half the added width,
        // 150 twips, and the frame grows by the whole added height.
        QCOMPARE(find<QWidget>("Frame_Webseite")->x(), (5250 + 150) / 15);
        QCOMPARE(find<QWidget>("Frame_APlatz")->height(), (6150 + 420) / 15);
    }

    // Every button keeps its design width and shows its whole caption in the program's
    // 8-point interface font ("Bildbearbeitung" is the widest).
    void captionsShowWholeAtTheDesignWidths()
    {
        // The application font is set to 8 points before the window is built, and restored after
        // it is closed.
        const QFont before = QApplication::font();
        QFont eight = before;
        eight.setPointSizeF(8);
        QApplication::setFont(eight);
        open();
        const auto buttons = m_fm->findChildren<QPushButton *>();
        // At least ten buttons must be found, so the loop cannot pass on an empty list.
        QVERIFY(buttons.size() >= 10);
        for (QPushButton *b : buttons) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.rect = b->rect();
            opt.text = b->text();
            // The room is the style's contents rectangle at the button's real size. The '&'
            // marking a mnemonic takes no width, so it is removed before measuring.
            const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
            const int needed = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
            QVERIFY2(needed <= room, qPrintable(b->text()));
        }
        // CmdAnpassen keeps its design width of 1290 twips, 86 pixels. Its font may shrink to fit,
        // but not below 70 percent of 8 points.
        QCOMPARE(button("CmdAnpassen")->width(), 1290 / 15);
        QVERIFY(button("CmdAnpassen")->font().pointSizeF() >= 8 * 0.7);
        close();
        QApplication::setFont(before);
    }

    void minimumSizeHoldsUnlessMaximised()
    {
        QMdiArea area;
        area.resize(1000, 800);
        area.show();
        // addSubWindow gives the window to the area, which deletes it, so no unique_ptr holds it
        // here.
        auto *fm = new Form_DateiManager(ProjectFolder(project()));
        QMdiSubWindow *sub = area.addSubWindow(fm);
        sub->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // A resize below the minimum is held at 699x480 or more.
        sub->resize(300, 200);
        QVERIFY(sub->width() >= 699);
        QVERIFY(sub->height() >= 480);
        // Maximised in a small area it fits the area.
        area.resize(500, 300);
        // Maximised in a 500x300 area, the subwindow takes the viewport's size, even though that
        // is below its minimum.
        sub->showMaximized();
        QCoreApplication::processEvents();
        QCOMPARE(sub->size(), area.viewport()->size());
        // Restored in that small area it leaves the maximised state and takes its minimum.
        sub->showNormal();
        QCoreApplication::processEvents();
        QVERIFY(!sub->isMaximized());
        // Restored, it takes its minimum size again, even though that is larger than the area.
        QVERIFY(sub->width() >= 699);
        QVERIFY(sub->height() >= 480);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(DateimanagerTest)
#include "tst_dateimanager.moc"
