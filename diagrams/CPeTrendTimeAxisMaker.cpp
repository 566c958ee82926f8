/*
 * Converts between frame numbers and x values of a trend's time axis, and supplies the axis texts.
 * The absolute maker uses the frame times in days directly; the relative one subtracts the first
 * frame's time and divides by a unit chosen from the span of the sequence. Both go back from x to
 * a frame through the same search, which expects times in ascending order. Nothing is cached, so x
 * values hold only for the sequence as it was when they were computed.
 */
#include "diagrams/CPeTrendTimeAxisMaker.h"

#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CDecimalByLocale.h"

#include <functional>
#include <iterator>

namespace tessaro {

namespace {

// Frame times are in days, while the relative axis reckons in seconds.
constexpr double SecondsPerDay = 86400.0;

// The frame shown at a key: i - 1 for the first frame i whose time key lies beyond it, 0 when
// that is the first frame, the last frame when none does.
int FindFrameBefore(const ImageSequence& sequence, double key, const std::function<double(int)>& timeKey)
{
    const int count = sequence.GetCount();
    // With keys 0, 10 and 20, a key of 15 gives frame 1, -5 gives frame 0 and 20 gives frame 2.
    // The comparison is strict, so an exact match returns that frame, and among equal times the
    // last one.
    for (int i = 0; i < count; ++i)
        if (timeKey(i) > key)
            return i == 0 ? 0 : i - 1;
    return count - 1;
}

} // namespace

double CPeTrendTimeAxisMaker::GetFrameTime(int frame, const ImageSequence& sequence)
{
    return sequence.GetSpreadImageTime(frame).GetDays();
}

// ---- Absolute ------------------------------------------------------------------------------------

double CPeTrendTimeAxisMakerAbsolute::GetX(int frame, const ImageSequence& sequence) const
{
    return GetFrameTime(frame, sequence);
}

int CPeTrendTimeAxisMakerAbsolute::GetFrame(double x, const ImageSequence& sequence) const
{
    return FindFrameBefore(sequence, x, [&](int i) { return GetFrameTime(i, sequence); });
}

CString CPeTrendTimeAxisMakerAbsolute::FormatX(int frame, const ImageSequence& sequence) const
{
    // Only the text is converted to local time; the x value of the same frame stays unconverted.
    return CDateTime(GetFrameTime(frame, sequence)).GetUTCAsLocal().GetTimeString(true);
}

CString CPeTrendTimeAxisMakerAbsolute::GetUnitText(const ImageSequence&) const
{
    return CString();
}

CString CPeTrendTimeAxisMakerAbsolute::GetAxisName(const ImageSequence&) const
{
    return TranslateText("S0079", "Time");
}

// ---- Relative ------------------------------------------------------------------------------------

double CPeTrendTimeAxisMakerRelative::GetUnit(const ImageSequence& sequence, CString* word)
{
    struct Unit
    {
        double below; // spans (seconds) below this use the unit
        double seconds;
        const char* key;
        const char* text;
    };
    // Each limit is eight of the next unit; a month counts 30 days.
    static constexpr Unit Units[] = {
        {480.0, 1.0, "S0136", "seconds"},     {28800.0, 60.0, "S0137", "minutes"},
        {691200.0, 3600.0, "S0138", "hours"}, {20736000.0, 86400.0, "S0139", "days"},
        {0.0, 2592000.0, "S0140", "months"},
    };
    const int last = sequence.GetCount() - 1;
    const double span = (GetFrameTime(last, sequence) - GetFrameTime(0, sequence)) * SecondsPerDay;
    const Unit* chosen = &Units[std::size(Units) - 1];
    for (const Unit& unit : Units) {
        // The first limit above the span wins, so the table must stay in ascending order: 479
        // seconds are shown in seconds, 480 in minutes. The last entry is the fallback, and its
        // limit of 0 is never compared.
        if (&unit != chosen && span < unit.below) {
            chosen = &unit;
            break;
        }
    }
    if (word)
        *word = TranslateText(chosen->key, chosen->text);
    return chosen->seconds;
}

double CPeTrendTimeAxisMakerRelative::GetX(int frame, const ImageSequence& sequence) const
{
    // In a sequence spanning ten hours the unit is 3600 seconds, so a frame 90 minutes after the
    // first lies at 1.5. The unit depends on the last frame too, so a growing sequence can rescale
    // earlier frames.
    return (GetFrameTime(frame, sequence) - GetFrameTime(0, sequence)) * SecondsPerDay / GetUnit(sequence);
}

int CPeTrendTimeAxisMakerRelative::GetFrame(double x, const ImageSequence& sequence) const
{
    if (sequence.GetCount() < 1)
        return 0;
    // The inverse of GetX, with the key in seconds: x 1.5 in hours looks 5400 seconds past the
    // first frame.
    const double key = GetFrameTime(0, sequence) * SecondsPerDay + GetUnit(sequence) * x;
    return FindFrameBefore(sequence, key, [&](int i) { return GetFrameTime(i, sequence) * SecondsPerDay; });
}

CString CPeTrendTimeAxisMakerRelative::FormatX(int frame, const ImageSequence& sequence) const
{
    const CDecimalByLocale decimal(false);
    return FormatString("%.1f", GetX(frame, sequence));
}

CString CPeTrendTimeAxisMakerRelative::GetUnitText(const ImageSequence& sequence) const
{
    CString word;
    GetUnit(sequence, &word);
    return "(" + word + ")";
}

CString CPeTrendTimeAxisMakerRelative::GetAxisName(const ImageSequence&) const
{
    return TranslateText("S0141", "Time Difference");
}

} // namespace tessaro
