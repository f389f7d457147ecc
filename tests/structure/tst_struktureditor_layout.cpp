// The page structure editor's property panel shows its captions whole, at the design font and
// at larger ones.
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "structure/ui/Form_Struktureditor.h"
#include "support/EditingSurfaceTestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

// Holds the temporary directory for the whole test object, so the project folder made current in
// initTestCase stays on disk for every data row.
class EditorLayoutTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // The daten and basis subfolders are created before the folder is made the current
        // project.
        QDir(m_dir.path()).mkpath("daten");
        QDir(m_dir.path()).mkpath("basis");
        ProjectFolder::setCurrent(ProjectFolder(m_dir.path()));
        // Every message is answered with Ok at once, so no dialog can block the run.
        MessageService::setHandler([](const MessageService::Message &) { return MessageService::Answer::Ok; });
    }

    void linkCheckBoxesShowTheirCaptions_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("design 8 pt") << 8.0;
        // Rows at 8 and 9 pt also get the fixed panel width check below; 10 and 11 pt only need
        // the captions to fit.
        QTest::newRow("9 pt") << 9.0; // still within the design width
        QTest::newRow("10 pt") << 10.0;
        QTest::newRow("11 pt") << 11.0;
    }
    void linkCheckBoxesShowTheirCaptions()
    {
        QFETCH(qreal, points);
        // The application font is saved here and put back only after the editor's scope closes, so
        // the next row starts from the same font.
        const QFont before = QApplication::font();
        QFont f = before;
        f.setPointSizeF(points);
        QApplication::setFont(f);
        {
            // The editor is built only after the font is set, so its layout is computed at that
            // font.
            Form_Struktureditor editor;
            editor.resize(1000, 700);
            editor.show();
            // Geometry is read only after the window is exposed and laid out.
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            auto *panel = editor.findChild<QWidget *>("Frame_Funktion");
            auto *frame = editor.findChild<QGroupBox *>("Frame_Fu_Link");
            QVERIFY(panel && frame);
            for (const char *name : {"Check_Fu_Link", "Check_Fu_Intern", "Check_Fu_Fenster"}) {
                auto *box = editor.findChild<QCheckBox *>(name);
                QVERIFY(box);
                // A width below the size hint would cut the caption.
                QVERIFY2(box->width() >= box->sizeHint().width(), name);
                // The frame rectangle is shrunk by one pixel on each side, so a box touching the
                // border fails.
                QVERIFY2(frame->rect().adjusted(1, 1, -1, -1).contains(box->geometry()), name);
            }
            // The frame lies whole inside the panel, and the panel inside the window.
            QWidget *inner = frame->parentWidget();
            QVERIFY(inner->rect().contains(frame->geometry()));
            QVERIFY(panel->rect().contains(inner->geometry()));
            // The panel's visible width must reach the inner widget's right edge, so the window
            // does not clip it.
            QVERIFY(panel->visibleRegion().boundingRect().width() >= inner->geometry().right());
            if (points <= 9)
                QCOMPARE(panel->width(), 476);
        }
        QApplication::setFont(before);
    }
};

// Uses the editing surface main macro, which needs a real window for exposure.
VCM_EDITING_SURFACE_TEST_MAIN(EditorLayoutTest)
#include "tst_struktureditor_layout.moc"
