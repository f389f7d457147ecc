#pragma once

namespace vcm {

// Registers the publish window "Form_Aktualisieren", the transfer settings window
// "Form_Verbindung" and the project export and import windows with the window registry. Called once at start.
void registerTransferWindows();

} // namespace vcm
