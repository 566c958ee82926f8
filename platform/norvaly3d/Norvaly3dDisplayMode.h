#pragma once
// The ways the 3D image view draws a thermogram, and their stored names ("surface", "lattice",
// "dots"), which collections keep.
#include "platform/framework/CString.h"

namespace tessaro {

enum e_Norvaly3dDisplayMode : int
{
    Norvaly3dSurface = 0, // a shaded surface
    Norvaly3dLattice = 1, // the surface's wire lattice
    Norvaly3dDots = 2,    // one dot per sampled pixel
};

// The stored name of a mode; a value outside the enumeration is stored as the surface.
CString ToString(e_Norvaly3dDisplayMode mode);
// The mode of a stored name (compared without regard to case, blanks around it ignored);
// `fallback` for an unknown or empty name.
e_Norvaly3dDisplayMode FromString(const CString& text, e_Norvaly3dDisplayMode fallback = Norvaly3dSurface);

} // namespace tessaro
