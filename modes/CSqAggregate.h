#pragma once
// CSqAggregate: turns the frames of an image sequence into one thermogram, pixel by pixel (the
// first frame, minimum, maximum, average, median, resolution enhancement). Each kind derives from
// it and is described by a class-information object (CSqAggregate::ClassInfo) that gives its
// display name, whether it is available, the least number of frames it needs, and creates it.
// The class-information objects enter themselves at start-up into the class registry under a kind
// key; the class list (GetSuperClasses) is read from it.
//
// Frames are combined as they are read, never all held at once: single-pass kinds fold each frame
// into per-pixel accumulators; kinds that need every value of a pixel together (the median) work
// on bands of rows sized to a memory budget and read the frames once per band. A frame this run
// loaded is unloaded again once combined. Raw frames combine their 16-bit counts; frames of
// measured temperatures (source temperatures) combine those, leaving out no-value pixels. Every
// frame must have the layout of the first: another size or kind of values stops the run with a
// message. The result keeps the calibration and metadata of the first frame.
//
// Reference counted; one thread at a time (the progress sink decides where it reports).
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CThermo.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessaro {

class ImageSequence;

// Where a run reports its progress; the run stops (and yields no result) when Advance answers
// false. A run reports ExpectedSteps(frame count, steps) in total.
class ISqAggregateProgress
{
public:
    virtual ~ISqAggregateProgress() = default;
    // `steps` more units done (0: nothing new, a chance to cancel). False to cancel the run.
    virtual bool Advance(int steps) = 0;
};

class CSqAggregate : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    class ClassInfo
    {
    public:
        virtual ~ClassInfo() = default;
        // The translated display name.
        virtual CString GetName() const = 0;
        virtual bool IsAvailable() const = 0;
        virtual int GetMinFrameCount() const = 0;
        virtual CRefcountPtr<CSqAggregate> Create() const = 0;
        // Sort key of the class list (0 for every aggregate).
        int GetSortKey() const { return m_sortKey; }

    protected:
        explicit ClassInfo(int sortKey = 0) : m_sortKey(sortKey) {}

    private:
        int m_sortKey;
    };

    // The class list: every registered class-information object, ordered by sort key; each entry
    // stands in front of those registered before it with a key not less than its own (a later
    // entry of an equal key goes in front).
    static std::vector<const ClassInfo*> GetSuperClasses();
    // Enters `info` into the class registry under its kind key ("median"). A taken key, or the
    // same object a second time, is refused (false, logged).
    static bool RegisterClass(const CString& key, const ClassInfo& info);
    // The registered kind keys in key order, and the class of a key (null when none).
    static std::vector<CString> GetClassKeys();
    static const ClassInfo* FindClass(const CString& key);

    // Units a run over `frameCount` frames reports: one per frame read in the first pass and
    // `steps` for combining.
    static int ExpectedSteps(int frameCount, int steps) { return frameCount + std::max(steps, 1); }

    virtual int ResultWidth(int frameWidth) const { return frameWidth; }
    virtual int ResultHeight(int frameHeight) const { return frameHeight; }
    // Whether the frames can be aggregated; `message` (when given) says why not. The check reads
    // every frame: `progress` (may be null) hears a report of 0 units per frame and can cancel it
    // (false, `message` unchanged). The check holds the frames themselves, not the sequence they
    // came from, so a progress sink may pump events that close the sequence's document.
    virtual bool Check(const std::vector<CPreloadImagePtr>& frames, CString* message,
                       ISqAggregateProgress* progress = nullptr) const;
    // The check of the frames of `sequence` (FramesOf).
    bool Check(const ImageSequence& sequence, CString* message,
               ISqAggregateProgress* progress = nullptr) const
    {
        return Check(FramesOf(sequence), message, progress);
    }
    // The frames of the sequence, in order, each held by a reference of its own.
    static std::vector<CPreloadImagePtr> FramesOf(const ImageSequence& sequence);
    // The aggregate of the frames as an in-memory image; null when nothing could be made, when a
    // frame has another layout than the first (with `message`) or when the run was cancelled
    // (`message` empty). `progress` may be null; `steps` (at least 1) is the combining share.
    virtual CRefcountPtr<CPreloadImage> Aggregate(const std::vector<CPreloadImagePtr>& frames,
                                                  ISqAggregateProgress* progress, int steps,
                                                  CString* message = nullptr);
    // Combines frames already in memory into `result` (sized by ResultWidth/ResultHeight of the
    // first frame, with data of the first frame's kind). False with `message` when they cannot be
    // combined.
    bool CombinePixels(const std::vector<CThermoPtr>& frames, CThermo& result, ISqAggregateProgress* progress,
                       int steps, CString* message = nullptr);

    // The largest number of bytes the band buffers of one run may take (median); tests lower it.
    void SetBandBudget(std::size_t bytes) { m_bandBudget = bytes; }
    std::size_t GetBandBudget() const { return m_bandBudget; }

    // What every frame must share with the first.
    struct Layout
    {
        int width = 0;
        int height = 0;
        bool raw = true; // raw counts, else source temperatures
        bool operator==(const Layout&) const = default;
    };
    // The layout of a frame; false for a frame without raw counts or source temperatures.
    static bool LayoutOf(const CThermo& frame, Layout& layout);
    // The message for a frame (index, 0-based) that has another layout than the first.
    static CString OtherLayoutText(int frameIndex);

protected:
    CSqAggregate() = default;

    // Combining, frame by frame. A run calls BeginCombining once with the result (a copy of the
    // first frame at the result size, its data allocated and zeroed); then, per band of rows
    // (BandRows), CombineFrame for every frame and FinishBand; FinishBand writes the band's
    // result rows.
    // Bytes per pixel and frame a band needs (0: one band for the whole image).
    virtual std::size_t BandBytesPerPixelAndFrame(const Layout& layout) const
    {
        (void)layout;
        return 0;
    }
    virtual bool BeginCombining(CThermo& result, const Layout& layout, int frameCount, CString* message) = 0;
    virtual void CombineFrame(const CThermo& frame, int frameIndex, int firstRow, int rowCount) = 0;
    virtual bool FinishBand(CThermo& result, int firstRow, int rowCount, CString* message) = 0;

private:
    // Rows of one band for `frameCount` frames of the layout.
    int BandRows(const Layout& layout, int frameCount) const;

    std::size_t m_bandBudget = std::size_t(256) << 20;
};

using CSqAggregatePtr = CRefcountPtr<CSqAggregate>;

} // namespace tessaro
