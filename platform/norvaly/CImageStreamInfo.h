#pragma once
// Facts about the analysed-image file: a container of keyed blocks, one of them the image record.
// Layout (little-endian):
//   "CALVIAI" 0x1A, u16 version (1), u16 flags (0), u32 reserved
//   blocks until the end: u32 key length, key (UTF-8, 1..256 bytes), u64 data length, data
// The image block's key is CImageStreamInfo::ImageKey and its data an image record (ThermoRecord).
// The document writes, in this order: "original_path" (UTF-8: the path of the image shown when it
// was saved), "original_filename" (UTF-8: its name), the image block, and "ostrine_collection"
// (the analysis collection as a text keyed-value stream, the same bytes as a collection file).
// Readers take the blocks in any order and skip keys they do not know.
#include "platform/framework/CString.h"

#include <QByteArray>

namespace tessaro {

class CImageStreamInfo
{
public:
    static constexpr std::uint16_t Version = 1;
    static constexpr qsizetype HeaderSize = 16;
    static constexpr const char* ImageKey = "irt";
    static constexpr const char* OriginalPathKey = "original_path";
    static constexpr const char* OriginalFileNameKey = "original_filename";

    // Extension (without dot) of the analysed-image file.
    static CString GetImageStreamFileExt() { return CString("irta"); }
    static QByteArray Magic() { return QByteArray("CALVIAI\x1a", 8); }
    static bool HasMagic(const QByteArray& head) { return head.startsWith(Magic()); }
};

} // namespace tessaro
