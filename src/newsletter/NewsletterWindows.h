#pragma once

namespace vcm {

// Registers the newsletter window "Form_Newsletter", its settings window
// "Form_Newsletter_Einst" and the sending window "Form_Newsletter_Senden". Called once at start.
void registerNewsletterWindows();

} // namespace vcm
