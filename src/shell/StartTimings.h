#pragma once

namespace vcm {

// Intervals of the two start windows, in milliseconds. Tests shorten them.
struct StartTimings
{
    int anim = 50;        // first-run window: next animation picture
    int setupEnd = 20000; // first-run window: hand over to the splash window
    int open = 2000;      // splash window: show the main window
    int close = 6000;     // splash window: close itself

    static StartTimings &current()
    {
        static StartTimings t;
        return t;
    }
};

} // namespace vcm
