#pragma once

namespace vcm {

// Registers the content module windows that are built (imprint, terms, contact, dates,
// ticker, users, form-mail recipient, order form); they replace the shell's placeholders
// of the same names.
void registerModuleWindows();

} // namespace vcm
