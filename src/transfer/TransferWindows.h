#pragma once

namespace vcm {

// Registers the publish window "Form_Aktualisieren" and the transfer settings window
// "Form_Verbindung" with the window registry. Called once at start.
void registerTransferWindows();

} // namespace vcm
