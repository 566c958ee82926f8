#pragma once
// The state bits an analysis object gives its context commands (AnaObject::GetContextCommand),
// and the one test of whether such a command may run. Grayed and disabled both mean the command
// cannot run now: the context menu leaves it out, and neither a menu, an accelerator nor
// automation runs it.

namespace tessaro {

inline constexpr int AnaCommandGrayed = 1;
inline constexpr int AnaCommandDisabled = 2;
inline constexpr int AnaCommandChecked = 8;

constexpr bool AnaCommandStateDisabled(int state)
{
    return (state & (AnaCommandGrayed | AnaCommandDisabled)) != 0;
}

} // namespace tessaro
