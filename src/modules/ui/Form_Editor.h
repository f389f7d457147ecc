#pragma once

#include "common/EditorConfig.h"

#include <QWidget>

namespace vcm {

class RichTextEditor;

// The text-editor window: one instance for the imprint, one for the terms, each with the
// caption, frame caption and data file the start procedure gave it.
class Form_Editor : public QWidget
{
    Q_OBJECT
public:
    Form_Editor(const EditorConfig &config, QWidget *parent = nullptr);

    // The HTML of the edited text.
    QString GetHTML();

    RichTextEditor *editor() const { return m_editor; }

    // Writes the data file: the HTML line and the RTF line. False (after a message) when it
    // could not be written.
    bool Cbt_Übernehmen_Click();
    void Cbt_OK_Click();
    void Cbt_Abbrechen_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();

    EditorConfig m_config;
    RichTextEditor *m_editor = nullptr;
    QWidget *m_buttons = nullptr;
};

} // namespace vcm
