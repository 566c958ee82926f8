#pragma once
// Which correction parameters the images of each image type (CThermo::ImageType) take, as a word
// of capability bits. Images with temperature meaning are computed again from their raw signal or
// source temperatures under any parameter set, so they take every parameter; images without
// temperature meaning take none.
#include <cstdint>

namespace tessaro {

inline constexpr std::uint32_t CorrectionCapEmissivity = 1u << 5;
inline constexpr std::uint32_t CorrectionCapAmbient = 1u << 7;
inline constexpr std::uint32_t CorrectionCapTransmission = 1u << 18;
inline constexpr std::uint32_t CorrectionCapDistance = 1u << 19;
inline constexpr std::uint32_t CorrectionCapCorrectionMode = 1u << 22;

// The capability word of one image type; 0 for an unknown type.
std::uint32_t GetSupportedCorrectionParameters(int imageType);
// The bitwise OR of the words of every image type the image library offers.
std::uint32_t GetAllSupportedCorrectionParameters();

} // namespace tessaro
