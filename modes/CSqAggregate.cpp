/*
 * Keeps the registry of aggregate kinds and combines frames into one thermogram. Aggregate and
 * CombinePixels differ in where the frames come from and who makes the result: each fills a
 * CombineRun with callbacks, and its Run loop calls begin once, combine for the usable frames of a
 * band, and finish at the end of each band. The derived class does the arithmetic in
 * BeginCombining, CombineFrame and FinishBand and keeps its state between those calls, so one
 * object serves one run at a time. Check is a separate step that neither of them calls.
 */
#include "modes/CSqAggregate.h"

#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "platform/dravune/KeyedRegistry.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <algorithm>
#include <functional>

namespace tessaro {

namespace {

KeyedRegistry<const CSqAggregate::ClassInfo*>& Classes()
{
    // A function-local static is built at the first call, so objects that register during static
    // initialisation find the registry ready whatever the order of the source files.
    static KeyedRegistry<const CSqAggregate::ClassInfo*> registry("Sequence aggregate");
    return registry;
}

// One frame of a run: the thermogram, and whether the run loaded it (and so unloads it again).
struct LoadedFrame
{
    CThermoPtr thermo;
    // Can be true with an empty thermogram: a frame whose load failed is still unloaded on
    // release.
    bool loadedHere = false;
};

// Reads frame `index` of a run; an empty thermogram when it cannot be read.
using FrameReader = std::function<LoadedFrame(int index)>;
using FrameReleaser = std::function<void(int index, const LoadedFrame& frame)>;

// Reports progress and remembers a cancel.
class ProgressCounter
{
public:
    ProgressCounter(ISqAggregateProgress* progress) : m_progress(progress) {}
    bool Advance(int steps)
    {
        if (m_progress && !m_progress->Advance(steps))
            m_cancelled = true;
        return !m_cancelled;
    }
    bool IsCancelled() const { return m_cancelled; }

private:
    ISqAggregateProgress* m_progress;
    bool m_cancelled = false;
};

} // namespace

std::vector<const CSqAggregate::ClassInfo*> CSqAggregate::GetSuperClasses()
{
    // Each entry goes in front of the ones registered before it with a key not less than its own:
    // registration order reversed, then stably sorted by sort key.
    std::vector<const ClassInfo*> list;
    // With A, B and C registered in that order under sort keys 0, 1 and 0, the front inserts give
    // C, B, A and the stable sort then gives C, A, B.
    for (const auto& entry : Classes().GetEntriesInAddOrder())
        list.insert(list.begin(), entry.second);
    std::stable_sort(list.begin(), list.end(), [](const ClassInfo* a, const ClassInfo* b) {
        return a->GetSortKey() < b->GetSortKey();
    });
    return list;
}

bool CSqAggregate::RegisterClass(const CString& key, const ClassInfo& info)
{
    // The scan catches one object offered under a second key; a taken key is left to Add. The
    // registry keeps the address, so the object must live as long as the class list is used.
    for (const auto& entry : Classes().GetEntries()) {
        if (entry.second == &info) {
            qCritical("Sequence aggregate '%s' is registered twice; refused", key.GetString());
            return false;
        }
    }
    return Classes().Add(key, &info);
}

std::vector<CString> CSqAggregate::GetClassKeys()
{
    return Classes().GetKeys();
}

const CSqAggregate::ClassInfo* CSqAggregate::FindClass(const CString& key)
{
    return Classes().Find(key);
}

bool CSqAggregate::LayoutOf(const CThermo& frame, Layout& layout)
{
    if (!frame.IsValidImage())
        return false;
    layout.width = frame.GetWidth();
    layout.height = frame.GetHeight();
    // Raw counts win when a frame carries both kinds. Width and height are already written even if
    // the answer below is false, so the layout counts only on true.
    layout.raw = frame.HasRawData();
    return layout.raw || frame.HasSourceTemperatures();
}

CString CSqAggregate::OtherLayoutText(int frameIndex)
{
    return FormatString(TranslateText("CV0500", "Frame %d has another size or kind of values than the first "
                                                "frame; the frames cannot be aggregated.")
                            .GetString(),
                        frameIndex + 1);
}

std::vector<CPreloadImagePtr> CSqAggregate::FramesOf(const ImageSequence& sequence)
{
    std::vector<CPreloadImagePtr> frames;
    frames.reserve(std::size_t(sequence.GetCount()));
    for (int i = 0; i < sequence.GetCount(); ++i)
        frames.push_back(CPreloadImagePtr(sequence.GetImage(i)));
    return frames;
}

bool CSqAggregate::Check(const std::vector<CPreloadImagePtr>& frames, CString* message,
                         ISqAggregateProgress* progress) const
{
    for (const CPreloadImagePtr& frame : frames) {
        if (progress && !progress->Advance(0))
            return false;
        // Missing and unreadable frames are passed over, not refused: only a compound image or a
        // cancel fails the check.
        if (!frame)
            continue;
        // Asked before GetThermo, which may load the frame; a frame that was loaded already stays
        // loaded.
        const bool wasLoaded = frame->IsLoaded();
        CThermoPtr thermo;
        try {
            thermo = frame->GetThermo();
        } catch (const CException&) {
            thermo = nullptr;
        }
        const bool compound = thermo && (thermo->GetFlags2() & CThermo::Flag2Compound) != 0;
        // The local reference is dropped before the unload, which is why the flag was copied out
        // first.
        thermo = nullptr;
        if (!wasLoaded)
            frame->Unload();
        if (compound) {
            if (message)
                *message = TranslateText("TA001789", "Compound images cannot be aggregated.");
            return false;
        }
    }
    return true;
}

namespace {

// The run shared by Aggregate (frames read from their files) and CombinePixels (frames in memory):
// reads the frames band after band, feeding the aggregate's combining steps.
class CombineRun
{
public:
    using Begin =
        std::function<bool(const CThermo& first, const CSqAggregate::Layout& layout, CString* message)>;
    using Combine = std::function<void(const CThermo& frame, int frameIndex, int firstRow, int rowCount)>;
    using Finish = std::function<bool(int firstRow, int rowCount, CString* message)>;
    using BandRowsOf = std::function<int(const CSqAggregate::Layout& layout)>;

    int frameCount = 0;
    FrameReader read;
    FrameReleaser release;
    Begin begin;
    Combine combine;
    Finish finish;
    BandRowsOf bandRows;

    // True when the result was made; false with `message` when a step refused, with an empty
    // message when no frame could be read or the run was cancelled.
    bool Run(ProgressCounter& progress, int steps, CString* message)
    {
        // Marks the frames combined in the first pass. Later bands skip the others, so an
        // unreadable file is not tried again for each band.
        std::vector<char> usable(std::size_t(frameCount), 0);
        CSqAggregate::Layout layout;
        bool begun = false;
        int rows = 0;
        int reported = 0;
        // Reading the frames earns frameCount units in all, spread over the passes of the bands.
        int passes = 1;
        qint64 visits = 0;
        int frameUnits = 0;
        auto frameVisited = [&] {
            ++visits;
            // With 10 frames and 5 passes, one unit falls due at every fifth visit, so 50 visits
            // earn 10. The divisor is still 1 until the first usable frame: an unreadable frame
            // before it earns a full unit at once, and the max keeps the total from falling when
            // the divisor grows.
            const int due = std::max(frameUnits, int(std::min<qint64>(frameCount, visits / passes)));
            const int units = due - frameUnits;
            frameUnits = due;
            return progress.Advance(units);
        };
        // The height is unknown until a frame has been read, so the first pass is entered on
        // !begun alone.
        for (int firstRow = 0; !begun || firstRow < layout.height; firstRow += rows) {
            const bool firstPass = !begun;
            int combined = 0;
            for (int i = 0; i < frameCount; ++i) {
                if (!firstPass && !usable[std::size_t(i)]) {
                    if (!frameVisited())
                        return false;
                    continue;
                }
                // Every return below comes after the matching release, so a frame loaded by this
                // run does not stay loaded.
                const LoadedFrame frame = read(i);
                CSqAggregate::Layout own;
                const bool ok = frame.thermo && CSqAggregate::LayoutOf(*frame.thermo, own);
                bool refused = false;
                if (ok && !begun) {
                    layout = own;
                    if (!begin(*frame.thermo, layout, message)) {
                        release(i, frame);
                        return false;
                    }
                    begun = true;
                    // At least one row, because BandRows gives 0 when a single row exceeds the
                    // budget and the loop would then never advance. An image of 480 rows in bands
                    // of 100 needs (480 + 99) / 100 = 5 passes.
                    rows = std::clamp(bandRows(layout), 1, layout.height);
                    passes = (layout.height + rows - 1) / rows;
                } else if (ok && !(own == layout)) {
                    refused = true;
                }
                if (ok && !refused) {
                    if (firstPass)
                        usable[std::size_t(i)] = 1;
                    // The index passed on counts combined frames, not list positions: if frame 1
                    // of 0 to 2 is unreadable, frame 2 arrives as index 1. The last band may be
                    // shorter, 80 rows for 480 rows in bands of 100.
                    combine(*frame.thermo, combined++, firstRow, std::min(rows, layout.height - firstRow));
                }
                release(i, frame);
                if (refused) {
                    if (message)
                        *message = CSqAggregate::OtherLayoutText(i);
                    return false;
                }
                if (!frameVisited())
                    return false;
            }
            if (!begun)
                return false; // no frame could be read
            const int bandRowCount = std::min(rows, layout.height - firstRow);
            if (!finish(firstRow, bandRowCount, message))
                return false;
            // Worked out from the running total so that rounding losses do not add up: 10 steps
            // over 480 rows in bands of 100 fall due as 2, 4, 6, 8 and 10. The 64-bit product
            // avoids overflow.
            const int due = int(qint64(steps) * (firstRow + bandRowCount) / layout.height);
            if (!progress.Advance(due - reported))
                return false;
            reported = due;
        }
        if (frameUnits < frameCount && !progress.Advance(frameCount - frameUnits))
            return false;
        return true;
    }
};

} // namespace

CRefcountPtr<CPreloadImage> CSqAggregate::Aggregate(const std::vector<CPreloadImagePtr>& frames,
                                                    ISqAggregateProgress* progress, int steps,
                                                    CString* message)
{
    // Emptied first, so that no text from an earlier call is taken for the reason of a cancel or
    // of a run without readable frames.
    if (message)
        message->Empty();
    ProgressCounter counter(progress);
    CThermoPtr result;
    CombineRun run;
    run.frameCount = int(frames.size());
    run.read = [&frames](int index) {
        LoadedFrame loaded;
        CPreloadImage* frame = frames[std::size_t(index)].Get();
        if (!frame)
            return loaded;
        loaded.loadedHere = !frame->IsLoaded();
        // A failed load counts as an unreadable frame, and the run goes on with the rest.
        try {
            loaded.thermo = frame->GetThermo();
        } catch (const CException&) {
            loaded.thermo = nullptr;
        }
        return loaded;
    };
    run.release = [&frames](int index, const LoadedFrame& frame) {
        if (frame.loadedHere && frames[std::size_t(index)])
            frames[std::size_t(index)]->Unload();
    };
    run.begin = [this, &result, &run](const CThermo& first, const Layout& layout, CString* text) {
        // The first usable frame is the model for the result. The branches below see to it that
        // the result holds the same kind of values as that frame, since the combining steps write
        // into that buffer.
        result = first.Clone(false, false);
        result->Resize(ResultWidth(layout.width), ResultHeight(layout.height));
        if (layout.raw && !result->HasRawData()) {
            result->AllocRawData();
        } else if (!layout.raw && !result->HasSourceTemperatures()) {
            result->SetImageType(CThermo::TypeTemperature);
            result->Resize(result->GetWidth(), result->GetHeight());
        }
        return BeginCombining(*result, layout, run.frameCount, text);
    };
    run.combine = [this](const CThermo& frame, int index, int firstRow, int rowCount) {
        CombineFrame(frame, index, firstRow, rowCount);
    };
    run.finish = [this, &result](int firstRow, int rowCount, CString* text) {
        return FinishBand(*result, firstRow, rowCount, text);
    };
    run.bandRows = [this, &run](const Layout& layout) { return BandRows(layout, run.frameCount); };
    // A CException or a lack of memory while combining becomes a null result with a message.
    // CombinePixels has no such guard and lets exceptions reach its caller.
    try {
        if (!run.Run(counter, std::max(steps, 1), message))
            return nullptr;
    } catch (const CException& error) {
        if (message)
            *message = CString(error.what());
        return nullptr;
    } catch (const std::bad_alloc&) {
        if (message)
            *message = TranslateText("CV0501", "There is not enough memory to aggregate the frames.");
        return nullptr;
    }
    return CPreMemoryImage::Create(result);
}

bool CSqAggregate::CombinePixels(const std::vector<CThermoPtr>& frames, CThermo& result,
                                 ISqAggregateProgress* progress, int steps, CString* message)
{
    if (message)
        message->Empty();
    ProgressCounter counter(progress);
    CombineRun run;
    run.frameCount = int(frames.size());
    // A null entry acts as an unreadable frame and is skipped; the frames belong to the caller, so
    // nothing is unloaded.
    run.read = [&frames](int index) { return LoadedFrame{frames[std::size_t(index)], false}; };
    run.release = [](int, const LoadedFrame&) {};
    run.begin = [this, &result, &run](const CThermo&, const Layout& layout, CString* text) {
        // The caller supplies the buffer, so its size and kind are checked before any combining
        // step writes to it.
        const bool sized = result.GetWidth() == ResultWidth(layout.width) &&
                           result.GetHeight() == ResultHeight(layout.height) &&
                           (layout.raw ? result.HasRawData() : result.HasSourceTemperatures());
        if (!sized) {
            if (text)
                *text = OtherLayoutText(0);
            return false;
        }
        return BeginCombining(result, layout, run.frameCount, text);
    };
    run.combine = [this](const CThermo& frame, int index, int firstRow, int rowCount) {
        CombineFrame(frame, index, firstRow, rowCount);
    };
    run.finish = [this, &result](int firstRow, int rowCount, CString* text) {
        return FinishBand(result, firstRow, rowCount, text);
    };
    run.bandRows = [this, &run](const Layout& layout) { return BandRows(layout, run.frameCount); };
    return run.Run(counter, std::max(steps, 1), message);
}

int CSqAggregate::BandRows(const Layout& layout, int frameCount) const
{
    const std::size_t perPixel = BandBytesPerPixelAndFrame(layout);
    if (perPixel == 0 || layout.width <= 0)
        return layout.height;
    // With 2 bytes per pixel, 1000 frames and 640 columns a row takes 1,280,000 bytes; a budget of
    // 256 MiB then holds 209 rows, and a 480-row image needs 3 passes.
    const std::size_t perRow = perPixel * std::size_t(std::max(frameCount, 1)) * std::size_t(layout.width);
    return int(std::min<std::size_t>(m_bandBudget / perRow, std::size_t(layout.height)));
}

} // namespace tessaro
