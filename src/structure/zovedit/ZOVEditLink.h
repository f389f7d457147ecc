#pragma once

#include <QDialog>
#include <QList>
#include <QString>


class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QStackedWidget;

namespace vcm {

// The modal link dialog "Link" of the HTML block editor.
class ZOVEditLink : public QDialog
{
    Q_OBJECT
public:
    explicit ZOVEditLink(QWidget *parent = nullptr);

    QString LinkCaption() const;
    void setLinkCaption(const QString &text);
    int LinkType() const { return m_kind; }
    void setLinkType(int kind); // 0, 1, 2; anything else changes nothing
    QString Link() const;       // the target box of the current kind
    void setLink(const QString &text);
    bool NewWindow() const;
    void setNewWindow(bool on);
    bool LinkOK() const { return m_ok; }

    // What an empty external address box starts with.
    static QString defaultWebPrefix();
    static void setDefaultWebPrefix(const QString &prefix);

private:
    void chooseKind(int kind);

    QButtonGroup *m_kinds = nullptr;
    QCheckBox *m_window = nullptr;
    QStackedWidget *m_frames = nullptr;
    QLineEdit *m_targets[3] = {};
    QLineEdit *m_text = nullptr;
    int m_kind = 0;
    bool m_ok = false;
};

struct LinkValues
{
    QString caption;
    QString target;
    int kind = 0;
    bool newWindow = false;
};

// Fills the dialog, shows it modally and reads every value back (also on "Abbrechen");
// returns true when it was closed with "OK".
bool ShowLinkDialog(LinkValues &values, QWidget *parent);

} // namespace vcm
