#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vcm {

// Every message box of the program goes through here, so tests can read and answer them.
class MessageService
{
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    struct Message
    {
        QString title;
        QString text;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        Answer defaultAnswer = Answer::Ok;
    };

    using Handler = std::function<Answer(const Message &)>;

    // Shows a message box (or asks the installed handler) and returns the answer.
    static Answer show(QWidget *parent, const Message &message);

    static Answer information(QWidget *parent, const QString &title, const QString &text);
    static Answer exclamation(QWidget *parent, const QString &title, const QString &text);
    static Answer critical(QWidget *parent, const QString &title, const QString &text);
    // Yes/No with the exclamation icon; `defaultAnswer` is the button that Enter presses.
    static Answer askYesNo(QWidget *parent, const QString &title, const QString &text,
                           Answer defaultAnswer = Answer::Yes, Icon icon = Icon::Exclamation);

    // Tests install a handler instead of real boxes; an empty handler restores the boxes.
    static void setHandler(Handler handler);
    static bool hasHandler();
};

} // namespace vcm
