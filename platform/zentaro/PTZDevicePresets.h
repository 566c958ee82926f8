#pragma once
// PTZDevicePresets: the preset interface of a pan-tilt head: the head's named positions and moves
// between them. Every PTZDevice offers it by being one (PTZDevice derives from it), so code that
// only lists presets and moves between them (the pan-tilt action without a patrol, the "ptz"
// condition's dialog) takes a PTZDevicePresets and works on any head; a head without presets
// answers an empty list.
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

class PTZDevicePresets
{
public:
    // The names of the presets, in the head's order (empty when it has none).
    virtual std::vector<CString> Presets() const = 0;
    // Moves to the preset of that name; throws CException for a name the head does not know.
    virtual void MoveToPreset(const CString& name) = 0;
    // The preset the head stands at, or an empty text while it moves or stands elsewhere.
    virtual CString GetCurrentPreset() const = 0;

protected:
    ~PTZDevicePresets() = default;
};

} // namespace tessaro
