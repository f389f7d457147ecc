#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;

namespace vcm {

class RichTextEditor;

// The contact window: the recipient of the site's contact form and the contact text, kept
// in daten\kontakt.kiv (address, HTML, RTF).
class Form_Anschrift : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Anschrift(QWidget *parent = nullptr);

    QString GetHTML();

    RichTextEditor *editor() const { return m_editor; }
    QLineEdit *tbEMail() const { return m_email; }

    bool Cbt_Übernehmen_Click();
    void Cbt_OK_Click();
    void Cbt_Abbrechen_Click();

    static QString dataPath();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();

    QGroupBox *m_frameEMail = nullptr;
    QLineEdit *m_email = nullptr;
    RichTextEditor *m_editor = nullptr;
    QWidget *m_buttons = nullptr;
};

} // namespace vcm
