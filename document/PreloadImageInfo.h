#pragma once
// PreloadImageInfo: what the document side reads of a frame beyond the image library's own
// answers: the frame's name, the sequence file it belongs to, and its time stamp as a day count.
//
// Names: a single image, an encoded record or an in-memory image is named by its path (an
// in-memory image by the path it is known by, for example a captured frame's generated name);
// a frame of a sequence file by the file's path, "#" and its frame number, zero-padded to at
// least six digits and to the width of the file's largest frame number, so that comparing the
// names of one file's frames gives the file order. Names compare exactly (case-sensitive).
#include "platform/dravune/CDateTime.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CPreloadImage.h"

namespace tessaro {

class PreloadImageInfo
{
public:
    static CString GetName(const CPreloadImage& image);
    // The path of the sequence file the frame comes from; false (name emptied) for other frames.
    static bool GetSequenceSourceName(const CPreloadImage& image, CString& name);
    // The frame's time stamp (UTC day count). When the image library knows the time only after
    // loading, the frame is loaded for the moment and unloaded again unless it was loaded
    // before. An unreadable frame is reported to the event log and gives the zero time.
    static CDateTime GetTimeStamp(CPreloadImage& image);
    static bool IsMemoryImage(const CPreloadImage& image)
    {
        return image.PreImageClassId() == CPreloadImage::ClassMemory;
    }
    static bool IsSequenceFrame(const CPreloadImage& image)
    {
        return image.PreImageClassId() == CPreloadImage::ClassSequence;
    }
};

} // namespace tessaro
