/*
 * Hands the HTML block editor's KeyboardHook and KeyboardUnhook calls to the shell as one hook
 * pair.
 */
#include "structure/zovedit/ZOVEditSetup.h"

#include "shell/ShellServices.h"
#include "structure/zovedit/ClassDHTML.h"

namespace vcm {

void registerZovEdit()
{
    ShellServices::setKeyboardHookFunctions([] { KeyboardHook(); }, [] { KeyboardUnhook(); });
}

} // namespace vcm
