#pragma once

class QBoxLayout;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vcm {

// The two rows at the foot of the connection settings windows (transfer and newsletter):
// "Verbindungsaufbau testen" with its read-only status box, then "Übernehmen", "OK" and
// "Abbrechen" on the right. None of the buttons is a default button, so Enter in a box
// never saves or closes.
struct SettingsDialogRows {
    QPushButton *testen = nullptr;
    QLineEdit *status = nullptr;
    QPushButton *uebernehmen = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *abbrechen = nullptr;

    // Builds the controls as children of `window` and appends both rows to `layout`.
    static SettingsDialogRows addTo(QWidget *window, QBoxLayout *layout);

    // One box of a settings frame with its caption as label buddy ("TB_Port" gets the label
    // "Label_Port"), appended to `form`.
    static QLineEdit *addLine(QWidget *parent, QFormLayout *form, const char *name, const char *caption,
                              QLabel **labelOut = nullptr);
};

// The frame "Proxyserver" both connection settings windows have: "Proxyserver verwenden",
// "Proxyname:" and "Proxybypass:". The two boxes and their captions are usable only while
// the check box is set; unused, the boxes stand on the button face.
struct ProxyFrame {
    QGroupBox *frame = nullptr;
    QCheckBox *use = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *bypass = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *bypassLabel = nullptr;

    // Builds the frame as a child of `window`; the boxes follow the check box from then on.
    static ProxyFrame create(QWidget *window);
    // Enables or greys the boxes as the check box stands (also after it was set from code
    // while signals were blocked).
    void follow() const;
};

} // namespace vcm
