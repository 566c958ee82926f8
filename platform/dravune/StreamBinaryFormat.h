#pragma once
// Layout of the binary persistence stream (COStreamBinary, CIStreamBinary, CStreamMemory).
//
//   header  : magic "CVSB", version (uint32)
//   record  : kind (uint8, a StreamValueType), key length (uint16), key bytes,
//             payload size (uint32), payload
//   payload : Int 4 bytes; Double 8 bytes (IEEE bit pattern); Bool 1 byte (0 or 1);
//             String and Binary the bytes; Typed tag (int32) then the bytes;
//             Block the records it holds.
// All numbers are little-endian. Every record carries its payload size, so a reader skips any
// record (a whole block, or a kind it does not know) in one step.
#include <cstddef>
#include <cstdint>

namespace tessaro::StreamBinaryFormat {

inline constexpr char kMagic[4] = {'C', 'V', 'S', 'B'};
// Version this program writes; readers refuse newer ones.
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kMaxKeyLength = 0xFFFF;
inline constexpr std::size_t kMaxPayloadSize = 0xFFFFFFFFu;

} // namespace tessaro::StreamBinaryFormat
