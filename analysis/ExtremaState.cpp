/*
 * Saves and loads parameter sets by key and answers questions about the sets in use. The flag
 * individual_images decides which sets count: the single one when false, the per-image ones when
 * true. The other sets keep their values but are ignored by the queries.
 */
#include "analysis/ExtremaState.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <algorithm>

namespace tessaro {

// The keys must match those in LoadKey. Flags go out as booleans, so any non-zero value comes back
// as 1.
void ExtremaParameters::Save(IOStream& out) const
{
    out.WriteBool("seek_hot", seek_hot != 0);
    out.WriteBool("seek_cold", seek_cold != 0);
    out.WriteInt("seek_area", seek_area);
    out.WriteInt("spots_number", spots_number);
    out.WriteInt("min_distance", min_distance);
}

bool ExtremaParameters::LoadKey(IIStream& in)
{
    const CString& key = in.GetKey();
    if (key == "seek_hot")
        seek_hot = in.ReadBool() ? 1 : 0;
    else if (key == "seek_cold")
        seek_cold = in.ReadBool() ? 1 : 0;
    else if (key == "seek_area")
        seek_area = in.ReadInt();
    else if (key == "spots_number")
        spots_number = in.ReadInt();
    else if (key == "min_distance")
        min_distance = in.ReadInt();
    else
        return false;
    return true;
}

void ExtremaState::Reset()
{
    individual_images = false;
    parameters = ExtremaParameters();
    per_image_parameters.clear();
}

bool ExtremaState::IsEmpty() const
{
    // In individual mode an empty list of sets also counts as empty.
    if (!individual_images)
        return !parameters.Seeks();
    return std::none_of(per_image_parameters.begin(), per_image_parameters.end(),
                        [](const ExtremaParameters& p) { return p.Seeks(); });
}

void ExtremaState::ClearSeek()
{
    // Both kinds of sets are cleared whatever the mode, so changing individual_images later does
    // not bring a search back. Area, number and distance are kept.
    parameters.seek_hot = 0;
    parameters.seek_cold = 0;
    for (ExtremaParameters& p : per_image_parameters) {
        p.seek_hot = 0;
        p.seek_cold = 0;
    }
}

bool ExtremaState::UsesArea(int index) const
{
    if (!individual_images)
        return parameters.seek_area == index;
    return std::any_of(per_image_parameters.begin(), per_image_parameters.end(),
                       [index](const ExtremaParameters& p) { return p.seek_area == index; });
}

} // namespace tessaro
