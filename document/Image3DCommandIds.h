#pragma once
// Command ids of the 3D window's own commands (its toolbar); copy and export are the common
// ID_EDIT_COPY and ID_EDIT_EXPORT.
#include "platform/framework/CommandTarget.h"

namespace tessaro {

namespace Image3DCommand {
enum : CommandId
{
    Surface = 33484,
    Lattice = 33485,
    Dots = 33486,
    Print = 33487,
};
} // namespace Image3DCommand

} // namespace tessaro
