/*
 * Builds the shared OK/Abbrechen/Übernehmen bar, closes a window whether or not it sits in an MDI
 * area, and raises the critical message boxes for data files that cannot be read or written; all
 * sizes are in twips and go through Numbers to become pixels.
 */
#include "modules/ui/TextWindowSupport.h"

#include "common/Numbers.h"
#include "common/ui/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace vcm::TextWindowSupport {

namespace {
int px(int twips)
{
    return Numbers::twipsToPixels(twips);
}
} // namespace

void setStoredText(QLineEdit *edit, const QString &value)
{
    // The limit is only ever raised: with a limit of 50, an 80-character value sets it to 80,
    // while a 30-character one leaves it at 50.
    if (value.size() > edit->maxLength())
        edit->setMaxLength(int(value.size()));
    edit->setText(value);
}

Buttons makeButtons(QWidget *parent)
{
    Buttons b;
    b.frame = new QWidget(parent);
    b.frame->setObjectName(QStringLiteral("Frame_Obt"));
    b.frame->resize(px(3990), px(390));
    auto make = [&](const char *name, const QString &caption, int left) {
        auto *button = new QPushButton(caption, b.frame);
        button->setObjectName(QString::fromUtf8(name));
        // Each button is 1290 twips wide at left 0, 1350 and 2700, leaving 60-twip gaps; the last
        // ends at 3990, the frame's width.
        button->setGeometry(px(left), 0, px(1290), px(390));
        // Without this, a focused button would become the dialog's default and fire on Enter.
        button->setAutoDefault(false);
        return button;
    };
    b.ok = make("Cbt_OK", QStringLiteral("OK"), 0);
    b.abbrechen = make("Cbt_Abbrechen", QStringLiteral("Abbrechen"), 1350);
    b.uebernehmen = make("Cbt_Übernehmen", QStringLiteral("Übernehmen"), 2700);
    return b;
}

void closeWindow(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

bool ensureFolder(const QString &path)
{
    // mkpath also returns true when the folder already exists.
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

void reportUnreadable(QWidget *parent, const QString &title, const QString &path, bool readOk)
{
    if (!readOk && QFileInfo::exists(path))
        MessageService::critical(parent, title,
                                 QLatin1Char('"') + QDir::toNativeSeparators(path)
                                     + QStringLiteral("\" kann nicht gelesen werden!"));
}

bool reportWrite(QWidget *parent, const QString &title, const QString &path, bool ok)
{
    if (!ok)
        MessageService::critical(parent, title,
                                 QLatin1Char('"') + QDir::toNativeSeparators(path)
                                     + QStringLiteral("\" kann nicht geschrieben werden!"));
    // Returning ok unchanged lets callers pass the write result straight on, as writeDataFile
    // does.
    return ok;
}

} // namespace vcm::TextWindowSupport
