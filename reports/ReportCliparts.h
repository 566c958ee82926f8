#pragma once
// ReportCliparts: the eleven pictures (cliparts) the program offers report templates, in the order
// the scheme lists them: spots, image information, infrared and visual images, profile, histogram
// and envelope diagrams, and the four trends. Their names are what requests carry; captions and
// descriptions are translated. Only "Infrared" offers option bit 0x10 (no temperature scale).
#include "platform/quillet/CReportClipartScheme.h"

namespace tessaro {

namespace ReportClipart {
inline constexpr const char* ImagePoints = "ImagePoints";
inline constexpr const char* ImageInfo = "ImageInfo";
inline constexpr const char* Infrared = "Infrared";
inline constexpr const char* Visual = "Visual";
inline constexpr const char* Profile = "Profile";
inline constexpr const char* Histogram = "Histogram";
inline constexpr const char* EnvelopeProfile = "EnvelopeProfile";
inline constexpr const char* MixedTrend = "MixedTrend";
inline constexpr const char* PointTrend = "PointTrend";
inline constexpr const char* AreaTrend = "AreaTrend";
inline constexpr const char* BoxlineTrend = "BoxlineTrend";
// The option bit of "Infrared" that leaves out the temperature scale.
inline constexpr int OptionNoScale = 0x10;
} // namespace ReportClipart

// A new scheme holding the eleven cliparts.
CReportClipartSchemePtr CreateReportClipartScheme();

} // namespace tessaro
