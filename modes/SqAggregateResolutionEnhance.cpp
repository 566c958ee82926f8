/*
 * Checks whether a sequence can be enhanced and then merges its frames into one image of double
 * size. Check reads the frames one by one and unloads those it had to load, so a long sequence
 * need not stay in memory. Combining runs in a fixed order: BeginCombining resets the enhancer and
 * the kept frames, CombineFrame feeds both, and FinishBand takes the enhancer's result or falls
 * back to Interleave.
 */
#include "modes/SqAggregateResolutionEnhance.h"

#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvalyp/ZelmoraResolutionEnhancer.h"

namespace tessaro {

namespace {

CString TooFewFramesText()
{
    // Shared by Check and FinishBand, so the shortage reads the same before and after combining.
    return TranslateText("TA001643", "There are not enough images in the sequence.");
}

// The frame's thermogram, loaded when needed; `loadedHere` tells whether to unload it after.
CThermoPtr LoadFrame(CPreloadImage* frame, bool& loadedHere)
{
    // Set before the null test, so the caller can read it on every path.
    loadedHere = false;
    if (!frame)
        return nullptr;
    // Asked before GetThermo, which may load the frame and so change the answer.
    loadedHere = !frame->IsLoaded();
    try {
        return frame->GetThermo();
    } catch (const CException&) {
        // A failed load counts as a frame without data. loadedHere keeps its value, so the caller
        // still unloads a frame that was not loaded before.
        return nullptr;
    }
}

} // namespace

CString SqAggregateResolutionEnhance::ClassInfo::GetName() const
{
    return TranslateText("TA001790", "Enhance resolution (RE)");
}

bool SqAggregateResolutionEnhance::ClassInfo::IsAvailable() const
{
    return ZelmoraResolutionEnhancer::IsAvailable();
}

CRefcountPtr<CSqAggregate> SqAggregateResolutionEnhance::ClassInfo::Create() const
{
    return CRefcountPtr<CSqAggregate>(new SqAggregateResolutionEnhance());
}

const SqAggregateResolutionEnhance::ClassInfo& SqAggregateResolutionEnhance::GetClassInfo()
{
    // Built on the first call, so the registration that runs during static initialization in
    // another source file gets a finished object whatever the initialization order.
    static const ClassInfo info;
    return info;
}

bool SqAggregateResolutionEnhance::Check(const std::vector<CPreloadImagePtr>& frames, CString* message,
                                         ISqAggregateProgress* progress) const
{
    // When the base check fails, its result stands and nothing below touches the message.
    if (!CSqAggregate::Check(frames, message, progress))
        return false;
    enum class Outcome
    {
        Suitable,
        NoEnhancementData,
        TooFewFrames,
        MixedFrames
    };
    Outcome outcome = Outcome::Suitable;
    const int count = int(frames.size());
    // Fewer than four frames skip both loops below, which is what lets the second one index frames
    // 0 to 3 without a size test.
    if (count < 4)
        outcome = Outcome::TooFewFrames;
    std::uint64_t series = 0;
    // The first unsuitable frame ends the loop and decides the message; later frames are not
    // loaded.
    for (int i = 0; outcome == Outcome::Suitable && i < count; ++i) {
        // Asked before the frame is loaded, so stopping here leaves nothing to unload. This exit
        // writes no message.
        if (progress && !progress->Advance(0))
            return false;
        bool loadedHere = false;
        CPreloadImage* frame = frames[std::size_t(i)].Get();
        CThermoPtr thermo = LoadFrame(frame, loadedHere);
        // Frame 0 supplies the series id and each later frame must match it. With ids 7, 7, 9 the
        // loop stops at frame 2 with MixedFrames.
        if (!thermo || !ZelmoraResolutionEnhancer::IsEnhancementFrame(*thermo))
            outcome = Outcome::NoEnhancementData;
        else if (i == 0)
            series = ZelmoraResolutionEnhancer::GetSeriesId(*thermo);
        else if (ZelmoraResolutionEnhancer::GetSeriesId(*thermo) != series)
            outcome = Outcome::MixedFrames;
        // The local reference goes first, so this loop no longer holds the thermogram when the
        // frame is unloaded.
        thermo = nullptr;
        if (loadedHere)
            frame->Unload();
    }
    if (outcome == Outcome::Suitable) {
        // One microscan frame among the first four is enough, and the search stops at it. Frames
        // unloaded by the first loop are loaded again here.
        bool microscan = false;
        for (int i = 0; !microscan && i < 4; ++i) {
            bool loadedHere = false;
            CPreloadImage* frame = frames[std::size_t(i)].Get();
            CThermoPtr thermo = LoadFrame(frame, loadedHere);
            microscan = thermo && ZelmoraResolutionEnhancer::IsWithMicroscan(*thermo);
            thermo = nullptr;
            if (loadedHere)
                frame->Unload();
        }
        if (!microscan)
            outcome = Outcome::NoEnhancementData;
    }
    if (message) {
        switch (outcome) {
        case Outcome::Suitable:
            break;
        case Outcome::NoEnhancementData:
            *message = TranslateText("TA001644", "This sequence does not have resolution enhancement data.") +
                       " (RE microscan).";
            break;
        case Outcome::TooFewFrames:
            *message = TooFewFramesText();
            break;
        case Outcome::MixedFrames:
            *message = TranslateText("TA001645", "Resolution of this sequence cannot be enhanced.");
            break;
        }
    }
    return outcome == Outcome::Suitable;
}

void SqAggregateResolutionEnhance::Interleave(const std::vector<CThermoPtr>& four, CThermo& result)
{
    const int resultWidth = result.GetWidth();
    for (int k = 0; k < 4 && k < int(four.size()); ++k) {
        const CThermo& frame = *four[std::size_t(k)];
        const int width = frame.GetWidth();
        const int height = frame.GetHeight();
        // A frame that does not fit at double size is skipped, and its pixels in the result stay
        // as they were.
        if (width * 2 > resultWidth || height * 2 > result.GetHeight())
            continue;
        for (int y = 0; y < height; ++y) {
            const std::size_t in = std::size_t(y) * width;
            // k / 2 picks the row within each pair and k % 2 the column. For frames 3 wide and a
            // result 6 wide, frame 3 at y = 1 starts at (2 + 1) * 6 + 1 = 19; its x = 2 lands at
            // 19 + 4 = 23, which is row 3, column 5.
            const std::size_t out = std::size_t(2 * y + k / 2) * resultWidth + k % 2;
            // Values are copied without conversion, so both images must hold the same kind; if
            // they share neither kind, the row is not written.
            if (frame.HasRawData() && result.HasRawData()) {
                const std::uint16_t* source = frame.RawData() + in;
                std::uint16_t* target = result.RawData() + out;
                for (int x = 0; x < width; ++x)
                    target[2 * x] = source[x];
            } else if (frame.HasSourceTemperatures() && result.HasSourceTemperatures()) {
                const float* source = frame.SourceTemperatures() + in;
                float* target = result.SourceTemperatures() + out;
                for (int x = 0; x < width; ++x)
                    target[2 * x] = source[x];
            }
        }
    }
}

bool SqAggregateResolutionEnhance::BeginCombining(CThermo&, const Layout& layout, int, CString*)
{
    m_enhancer.Begin(layout.width, layout.height, layout.raw);
    // Drops frames kept from an earlier run, which would otherwise fill the four places first.
    m_firstFour.clear();
    return true;
}

void SqAggregateResolutionEnhance::CombineFrame(const CThermo& frame, int, int, int)
{
    // The enhancer gets every frame, while the fallback needs clones of just the first four, kept
    // until FinishBand.
    m_enhancer.Add(frame);
    if (m_firstFour.size() < 4)
        m_firstFour.push_back(frame.Clone(false, false));
}

bool SqAggregateResolutionEnhance::FinishBand(CThermo& result, int, int, CString* message)
{
    // The four-frame minimum is tested only after the enhancer declines; a result it accepts is
    // used whatever the number of kept frames.
    if (!m_enhancer.Finish(result)) {
        if (m_firstFour.size() < 4) {
            if (message)
                *message = TooFewFramesText();
            m_firstFour.clear();
            return false;
        }
        Interleave(m_firstFour, result);
    }
    m_firstFour.clear();
    // Reached by both the enhancer's result and the interleaved one; the failure path has already
    // returned.
    ZelmoraResolutionEnhancer::ClearMicroscan(result);
    return true;
}

} // namespace tessaro
