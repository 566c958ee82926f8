#pragma once
// ZelmoraResolutionEnhancer: what the processing library tells about the frames of a
// resolution-enhancement (microscan) recording. Such a recording shifts the detector by half a
// pixel between frames; each frame names its series and its phase in its metadata (README.md in
// this folder gives the keys and what they mean). Thread-safe (no state).
#include <cstdint>
#include <optional>

#include <QString>

namespace tessaro {

class CThermo;

class ZelmoraResolutionEnhancer
{
public:
    // Metadata keys of a microscan frame.
    static const QString& SeriesKey(); // "microscan_series": 64-bit id of the recording, decimal
    static const QString& PhaseKey();  // "microscan_phase": 0..3, see Phase()

    // Whether enhancement can be offered: always with this library.
    static bool IsAvailable() { return true; }
    // Whether the frame belongs to a resolution-enhancement recording (it names a series).
    static bool IsEnhancementFrame(const CThermo& thermo);
    // The frame's series id; 0 when it names none.
    static std::uint64_t GetSeriesId(const CThermo& thermo);
    // Whether the frame carries microscan data: a series and a valid phase.
    static bool IsWithMicroscan(const CThermo& thermo);
    // The frame's phase: bit 0 set = shifted half a pixel to the right, bit 1 set = half a pixel
    // down. Empty when the frame has no valid phase.
    static std::optional<int> Phase(const CThermo& thermo);
    // Marks a frame as phase `phase` (0..3) of the series `seriesId` (not 0).
    static void SetMicroscan(CThermo& thermo, std::uint64_t seriesId, int phase);
    // Removes the microscan marks (an enhanced image is no longer a microscan frame).
    static void ClearMicroscan(CThermo& thermo);
};

} // namespace tessaro
