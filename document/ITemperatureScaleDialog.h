#pragma once
// ITemperatureScaleDialog: what the temperature-scale window offers the code that binds it to a
// palette-scale front end (TemperatureScaleSentry). The window edits the front end's scale.
#include "platform/norvaly/PalScaleFrontEnd.h"

namespace tessaro {

class ITemperatureScaleDialog
{
public:
    // The front end whose scale the window shows and edits from now on (never null); the window
    // keeps a counted reference to it.
    virtual void SetPalScaleFrontEnd(PalScaleFrontEnd* frontEnd) = 0;

protected:
    ~ITemperatureScaleDialog() = default;
};

} // namespace tessaro
