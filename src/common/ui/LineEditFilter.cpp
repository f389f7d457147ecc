#include "common/ui/LineEditFilter.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

namespace vcm::LineEditFilter {

namespace {

class KeyFilter : public QObject
{
public:
    KeyFilter(QLineEdit *edit, KeyRule key, int limit) : QObject(edit), m_key(std::move(key)), m_limit(limit) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Tab and Shift+Tab move the focus; they are never typed into the box.
        const bool focusKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (focusKey || text.size() != 1 || text[0] == QChar(0x7f))
            return false;
        // Shortcuts (Ctrl+V, Ctrl+Z, ...) are no typed characters: what they change in the
        // box goes through the text rule.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QChar c = text[0];
        if (c.unicode() < 0x20 && c != QChar(8))
            return false;
        std::optional<QChar> passed = c;
        if (m_key)
            passed = m_key(edit->text(), c);
        if (!passed)
            return true;
        if (m_limit > 0 && *passed != QChar(8) && edit->text().size() - edit->selectedText().size() >= m_limit)
            return true;
        if (*passed != c) {
            edit->insert(QString(*passed));
            return true;
        }
        return false;
    }

private:
    KeyRule m_key;
    int m_limit;
};

} // namespace

void install(QLineEdit *edit, KeyRule key, TextRule text, int typedLimit)
{
    edit->installEventFilter(new KeyFilter(edit, std::move(key), typedLimit));
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, text = std::move(text), typedLimit](const QString &typed) {
        QString clean = text ? text(typed) : typed;
        if (typedLimit > 0 && clean.size() > typedLimit)
            clean.truncate(typedLimit);
        if (clean != typed) {
            const int cursor = qMax(0, edit->cursorPosition() - int(typed.size() - clean.size()));
            edit->setText(clean);
            edit->setCursorPosition(qMin(cursor, int(clean.size())));
        }
    });
}

void showValuesWhole(QWidget *window)
{
    // The limit a QLineEdit has when nobody set one.
    constexpr int kDefaultMaxLength = 32767;
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        // A spin box keeps its own box to its range.
        if (qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            continue;
        if (edit->maxLength() == kDefaultMaxLength)
            edit->setMaxLength(std::numeric_limits<int>::max());
    }
}

} // namespace vcm::LineEditFilter
