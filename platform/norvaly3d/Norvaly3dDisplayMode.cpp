/*
 * Maps display modes to their stored names and back through one table, so a name written by one
 * direction is understood by the other.
 */
#include "platform/norvaly3d/Norvaly3dDisplayMode.h"

namespace tessaro {

namespace {

struct ModeName
{
    e_Norvaly3dDisplayMode mode;
    const char* name;
};

// The first entry also names a mode that the table lacks, so the surface must stay first.
constexpr ModeName kNames[] = {
    {Norvaly3dSurface, "surface"},
    {Norvaly3dLattice, "lattice"},
    {Norvaly3dDots, "dots"},
};

} // namespace

CString ToString(e_Norvaly3dDisplayMode mode)
{
    for (const ModeName& entry : kNames)
        if (entry.mode == mode)
            return CString(entry.name);
    return CString(kNames[0].name);
}

e_Norvaly3dDisplayMode FromString(const CString& text, e_Norvaly3dDisplayMode fallback)
{
    const QString name = text.toQString().trimmed();
    for (const ModeName& entry : kNames)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.mode;
    return fallback;
}

} // namespace tessaro
