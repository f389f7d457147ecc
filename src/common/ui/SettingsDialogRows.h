#pragma once

class QBoxLayout;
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
};

} // namespace vcm
