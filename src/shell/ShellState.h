#pragma once

namespace vcm {

// State the shell shares with the windows that open the file manager.
struct ShellState
{
    // Set by an opener right before it shows the file manager, so that the file manager's
    // minimum size lets the size request that follows through once.
    static inline bool MinSizeSkip = false;
};

} // namespace vcm
