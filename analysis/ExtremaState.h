#pragma once
// Settings of the hot- and cold-spot search: one parameter set (ExtremaParameters) for the whole
// image, or one per sub-image of a composed image (ExtremaState). Plain values, copied whole for
// undo and for snapshots.
#include <cstdint>
#include <vector>

namespace tessaro {

class IIStream;
class IOStream;

struct ExtremaParameters
{
    std::int32_t seek_hot = 0;      // search hot spots
    std::int32_t seek_cold = 0;     // search cold spots
    std::int32_t spots_number = 1;  // spots of each polarity
    std::int32_t min_distance = 32; // minimum distance between spots, in pixels
    std::int32_t seek_area = -1;    // index of the area to search in; -1 = the whole image

    // The defaults of a per-image record read from a file (no spots, no distance).
    static ExtremaParameters FileDefaults()
    {
        ExtremaParameters parameters;
        parameters.spots_number = 0;
        parameters.min_distance = 0;
        return parameters;
    }
    // True when this set searches something.
    bool Seeks() const { return (seek_hot || seek_cold) && spots_number > 0; }

    // Writes the five fields under "seek_hot", "seek_cold", "seek_area", "spots_number" and
    // "min_distance", in this order.
    void Save(IOStream& out) const;
    // Reads the value of the key the stream has just read; false (nothing read) for another key.
    bool LoadKey(IIStream& in);

    friend bool operator==(const ExtremaParameters&, const ExtremaParameters&) = default;
};

class ExtremaState
{
public:
    ExtremaState() { Reset(); }

    // One set for the whole image with the document defaults; no per-image sets.
    void Reset();
    // True when nothing is searched.
    bool IsEmpty() const;
    // Clears hot and cold of the single set and of every per-image set.
    void ClearSeek();
    // True when a set in use searches the area of the index.
    bool UsesArea(int index) const;

    bool individual_images = false;
    ExtremaParameters parameters;
    std::vector<ExtremaParameters> per_image_parameters;

    friend bool operator==(const ExtremaState&, const ExtremaState&) = default;
};

} // namespace tessaro
