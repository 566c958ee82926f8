/*
 * Derives names, source paths and time stamps from frames, branching on the image's class id.
 * Names and source paths come from data the frame already has, while a time stamp may require
 * loading it. The name also serves to identify an unreadable frame in the log.
 */
#include "document/PreloadImageInfo.h"

#include "app/SystemLog.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CPreSequenceImage.h"
#include <exception>

#include <algorithm>

namespace tessaro {

namespace {

constexpr int MinFrameDigits = 6;

int DigitCount(int value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

CString PreloadImageInfo::GetName(const CPreloadImage& image)
{
    if (!IsSequenceFrame(image))
        return image.GetPath();
    const auto& frame = static_cast<const CPreSequenceImage&>(image);
    const int largest = frame.GetFile() ? std::max(0, frame.GetFile()->GetFrameCount() - 1) : 0;
    // With 2000000 frames the largest number, 1999999, has seven digits, so frame 5 ends in
    // #0000005; with 1000 frames it ends in #000005.
    const int width = std::max(MinFrameDigits, DigitCount(largest));
    CString name = frame.GetPath();
    name.AppendFormat("#%0*d", width, frame.GetFrameIndex());
    return name;
}

bool PreloadImageInfo::GetSequenceSourceName(const CPreloadImage& image, CString& name)
{
    name.Empty();
    if (!IsSequenceFrame(image))
        return false;
    name = image.GetPath();
    return !name.IsEmpty();
}

CDateTime PreloadImageInfo::GetTimeStamp(CPreloadImage& image)
{
    QDateTime time = image.GetTime();
    if (!time.isValid() && !image.IsLoaded()) {
        try {
            const CThermoPtr thermo = image.GetThermo();
            if (thermo)
                time = thermo->UTCDateTime();
            // Reached only if the frame was not loaded on entry, so data loaded by others stays.
            // The time has been copied out before.
            image.Unload();
        } catch (const std::exception& error) {
            SystemLog::Instance().Warning(CString("Frame ") + GetName(image) +
                                              " cannot be read: " + error.what(),
                                          CDateTime::GetUTCSystemTime());
            return CDateTime();
        }
    }
    return time.isValid() ? CDateTime::FromQDateTime(time.toUTC()) : CDateTime();
}

} // namespace tessaro
