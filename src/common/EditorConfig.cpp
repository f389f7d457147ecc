/*
 * Each accessor returns its own static EditorConfig, created on the first call.
 */
#include "common/EditorConfig.h"

namespace vcm {

EditorConfig &EditorConfig::impressum()
{
    static EditorConfig c;
    return c;
}

EditorConfig &EditorConfig::agb()
{
    static EditorConfig c;
    return c;
}

} // namespace vcm
