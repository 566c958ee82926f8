/*
 * Holds a document's frames with their cached names and times, keeps them in the chosen order and
 * notifies listeners of changes. An insertion passes the workflow check, settles the sequence
 * name, splices the frames in and sorts again only when the new run does not fit its neighbours.
 * m_changedIndices is filled before a frame message goes out, so listeners can read which
 * positions are meant. Times are read on first need through TimeOf(), which sorting, searching and
 * rate estimation share.
 */
#include "document/ImageSequence.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/FrameDataSlots.h"
#include "document/ImageWorkflowRegistry.h"
#include "document/NullWorkflow.h"
#include "document/PreloadImageInfo.h"
#include "document/SequenceWaitIndicator.h"
#include "platform/dravune/WinAppRegistry.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <unordered_map>

namespace tessaro {

namespace {

constexpr const char* ConfigSection = "CONFIG";
constexpr const char* DefaultSortOrderKey = "DefaultSequenceSortOrder";
constexpr double DefaultFrameRate = 15.0;
// Sixteen points bound fifteen stretches, so with 16 frames or more the median is taken from an
// odd number of samples.
constexpr int FrameRateSamplePoints = 16;
// The spacing assumed for a run of equal time stamps at the end of a sequence that starts with it.
constexpr CDateTimeSpan DefaultFrameSpacing = CDateTimeSpan::Seconds(0.04);

// Frame times have millisecond resolution; day counts differing by less than this are equal
// (their doubles carry rounding errors of about a microsecond).
constexpr CDateTimeSpan TimeTolerance = CDateTimeSpan::Seconds(1e-6);

// The first serial is 1, which leaves 0 free to mean no sequence. The atomic keeps the numbers
// distinct even if sequences are made on several threads.
std::uint64_t NextSerial()
{
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

bool IsValidSortOrder(int order)
{
    return order >= ImageSequence::SortByName && order <= ImageSequence::SortAsAdded;
}

// Shows the main frame's progress indicator for a long walk over frames, when one is installed.
class WalkProgress
{
public:
    explicit WalkProgress(int total)
    {
        // A short walk fetches no indicator, and the other methods then do nothing. The counted
        // pointer keeps the indicator alive until the walk ends.
        if (total >= ImageSequence::ProgressFrameCount)
            m_indicator = SequenceWaitIndicator::Current();
        m_total = total;
        if (m_indicator) {
            m_indicator->BeginWait(TranslateText("S0072", "Buffering"));
            m_indicator->UpdateWait(0);
        }
    }
    ~WalkProgress()
    {
        // Sends the closing 100 that Examined() holds back, also when the walk returns early or
        // throws.
        if (m_indicator)
            m_indicator->UpdateWait(100);
    }
    WalkProgress(const WalkProgress&) = delete;
    WalkProgress& operator=(const WalkProgress&) = delete;

    void Examined(int frames)
    {
        if (!m_indicator)
            return;
        // Widened to 64 bits, because frames * 100 no longer fits an int from 21,474,837 frames
        // on.
        const int percent = int(qint64(frames) * 100 / m_total);
        // Passes on whole-percent steps only: in a walk of 1000 frames, frames 10 to 19 all give 1
        // and cause a single update.
        if (percent != m_percent && percent < 100) {
            m_percent = percent;
            m_indicator->UpdateWait(percent);
        }
    }

private:
    std::shared_ptr<SequenceWaitIndicator> m_indicator;
    int m_total = 0;
    int m_percent = 0;
};

} // namespace

ImageSequence::ImageSequence() : m_workflow(new NullWorkflow), m_serial(NextSerial()) {}

ImageSequence::~ImageSequence()
{
    // Goes through Clear() so that listeners still get the clearing message while the frames
    // exist.
    Clear();
}

ImageSequence::Frame ImageSequence::MakeFrame(const CPreloadImagePtr& image)
{
    // The name is fixed at insertion, while the time stays unset until TimeOf() needs it, as
    // reading it may touch the file.
    return Frame{image, PreloadImageInfo::GetName(*image), std::nullopt};
}

// The pointer is borrowed: the sequence's own reference keeps the image alive, so a caller that
// needs it beyond a removal must take a reference.
CPreloadImage* ImageSequence::GetImage(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_frames[std::size_t(index)].image.Get();
}

CPreloadImage* ImageSequence::GetLastImage() const
{
    return m_frames.empty() ? nullptr : m_frames.back().image.Get();
}

CThermoPtr ImageSequence::GetLastThermo() const
{
    CPreloadImage* image = GetLastImage();
    if (!image)
        return nullptr;
    // A frame that cannot be read is logged and answered with null, the same result as for an
    // empty sequence.
    try {
        return image->GetThermo();
    } catch (const std::exception& error) {
        SystemLog::Instance().Warning(CString("Frame ") + m_frames.back().name +
                                          " cannot be read: " + error.what(),
                                      CDateTime::GetUTCSystemTime());
        return nullptr;
    }
}

CString ImageSequence::GetImageName(int index) const
{
    if (index < 0 || index >= GetCount())
        return CString();
    return m_frames[std::size_t(index)].name;
}

bool ImageSequence::AcceptsImage(const CPreloadImage* image) const
{
    return m_workflow && m_workflow->AcceptsImage(image);
}

bool ImageSequence::InsertImages(int position, const CPreloadImageList& images, int workflowKind)
{
    // An empty list succeeds before the position is looked at; nothing changes and no message goes
    // out.
    if (images.empty())
        return true;
    if (position < 0 || position > GetCount())
        return false;
    // One null refuses the whole list, since MakeFrame() dereferences each image.
    if (std::any_of(images.begin(), images.end(), [](const CPreloadImagePtr& image) { return !image; }))
        return false;
    // On an empty sequence this may already replace the workflow and notify, so it follows the
    // checks that can refuse the list without side effects.
    if (!EnsureWorkflow(images, workflowKind))
        return false;

    const bool noMemoryImage = HasNoMemoryImage(images);
    // Has to be settled before the frames are spliced in, because an empty m_frames is the sign
    // that this list founds the sequence and names it.
    if (m_frames.empty()) {
        if (!PreloadImageInfo::GetSequenceSourceName(*images.front(), m_name))
            m_name.Empty();
        m_fromSourceFile = (!m_name.IsEmpty() && noMemoryImage) ? 1 : 0;
    } else if (m_fromSourceFile == 1 && !noMemoryImage) {
        // A memory image joining frames from a source file ends the tie to that file, so the name
        // and the flag are dropped together.
        m_name.Empty();
        m_fromSourceFile = 0;
    }

    std::vector<Frame> inserted;
    inserted.reserve(images.size());
    for (const CPreloadImagePtr& image : images)
        inserted.push_back(MakeFrame(image));
    m_frames.insert(m_frames.begin() + position, std::make_move_iterator(inserted.begin()),
                    std::make_move_iterator(inserted.end()));

    const int count = int(images.size());
    // The frames already present are taken to be in order, so the new run and one neighbour on
    // each side are enough to check. Inserting 2 frames at position 3 of 5 gives 7 frames and the
    // range 2 to 6, with 6 excluded.
    const int rangeFirst = position > 0 ? position - 1 : position;
    const int rangeEnd = position + count < GetCount() ? position + count + 1 : position + count;
    bool inOrder = true;
    if (m_sortOrder == SortByName)
        inOrder = IsSortedByName(rangeFirst, rangeEnd);
    else if (m_sortOrder == SortByTime)
        inOrder = IsSortedByTime(rangeFirst, rangeEnd);

    m_changedIndices.clear();
    if (inOrder) {
        for (int index = position; index < position + count; ++index)
            m_changedIndices.push_back(index);
    } else {
        SortFrames();
        // After a sort the new positions are looked up by image address. try_emplace keeps the
        // first index, so an image held twice is reported by its first position.
        std::unordered_map<const CPreloadImage*, int> firstIndex;
        firstIndex.reserve(m_frames.size());
        for (int index = 0; index < GetCount(); ++index)
            firstIndex.try_emplace(m_frames[std::size_t(index)].image.Get(), index);
        for (const CPreloadImagePtr& image : images)
            m_changedIndices.push_back(firstIndex.at(image.Get()));
        std::sort(m_changedIndices.begin(), m_changedIndices.end());
    }
    Notify(AppMsg::FramesInserted);
    return true;
}

bool ImageSequence::AppendImages(const CPreloadImageList& images, int workflowKind)
{
    return InsertImages(GetCount(), images, workflowKind);
}

bool ImageSequence::AppendImage(const CPreloadImagePtr& image, int workflowKind)
{
    if (!image)
        return false;
    return AppendImages(CPreloadImageList{image}, workflowKind);
}

void ImageSequence::RemoveImages(int first, int last)
{
    // Cleared ahead of the range checks, so a call that removes nothing leaves no indices of an
    // earlier change behind.
    m_changedIndices.clear();
    if (first < 0 || first >= GetCount())
        return;
    last = std::min(last, GetCount() - 1);
    if (last < first)
        return;
    for (int index = first; index <= last; ++index)
        m_changedIndices.push_back(index);
    // Goes out while the frames can still be looked up by these indices; after the erase the same
    // numbers no longer name them.
    Notify(AppMsg::FramesRemoving);
    m_frames.erase(m_frames.begin() + first, m_frames.begin() + last + 1);
    Notify(AppMsg::FramesRemoved);
}

void ImageSequence::Clear()
{
    // Remembered here because m_frames is empty by the second message. Clearing an empty sequence
    // sends neither message.
    const bool hadFrames = !m_frames.empty();
    if (hadFrames)
        Notify(AppMsg::SequenceClearing);
    m_frames.clear();
    // clear() alone keeps the capacity; this asks for the memory of a long sequence to be given
    // back.
    m_frames.shrink_to_fit();
    m_changedIndices.clear();
    m_name.Empty();
    m_fromSourceFile = 0;
    // The sort order falls back to names, so a caller that wants another one must set it again
    // after clearing. The workflow stays until the next insertion chooses one.
    m_sortOrder = SortByName;
    if (hadFrames)
        Notify(AppMsg::SequenceCleared);
}

CPreloadImagePtr ImageSequence::ReplaceImage(int index, const CPreloadImagePtr& image)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // A counted copy, because the removal drops the sequence's reference and the frame may have to
    // be put back.
    const CPreloadImagePtr old = m_frames[std::size_t(index)].image;
    RemoveImages(index, index);
    // The new frame is appended and takes the place the sort order gives it, which need not be
    // `index`. If the only frame is replaced, the sequence is empty at this point, so name and
    // workflow are chosen afresh.
    if (!AppendImage(image, WorkflowKindNull)) {
        AppendImage(old, WorkflowKindNull);
        return nullptr;
    }
    return old;
}

bool ImageSequence::SetSortOrder(int order)
{
    if (!IsValidSortOrder(order))
        return false;
    if (order == m_sortOrder)
        return true;
    m_sortOrder = order;
    SortFrames();
    Notify(AppMsg::SequenceSorted);
    return true;
}

// The sorts are stable, so frames that compare equal keep their relative order. Under SortAsAdded
// nothing moves and the present arrangement stands.
void ImageSequence::SortFrames()
{
    if (m_sortOrder == SortByName) {
        std::stable_sort(m_frames.begin(), m_frames.end(),
                         [](const Frame& a, const Frame& b) { return a.name < b.name; });
    } else if (m_sortOrder == SortByTime) {
        // Read every time stamp once before sorting, so the comparisons touch no file.
        WalkProgress progress(GetCount());
        for (int index = 0; index < GetCount(); ++index) {
            TimeOf(m_frames[std::size_t(index)]);
            progress.Examined(index + 1);
        }
        std::stable_sort(m_frames.begin(), m_frames.end(),
                         [this](const Frame& a, const Frame& b) { return IsEarlier(a, b); });
    }
}

// An empty sequence adopts the workflow the registry finds for the list and announces it before
// the frames are in. Once frames are present the workflow is fixed here: a requested kind other
// than WorkflowKindNull must equal its kind, and it must accept the new images.
bool ImageSequence::EnsureWorkflow(const CPreloadImageList& images, int workflowKind)
{
    if (m_frames.empty()) {
        ImageWorkflowPtr found = ImageWorkflowRegistry::Instance().Find(images, workflowKind);
        if (!found)
            return false;
        m_workflow = found;
        Notify(AppMsg::WorkflowChanged);
        return true;
    }
    if (workflowKind != WorkflowKindNull && (!m_workflow || workflowKind != m_workflow->GetKind()))
        return false;
    return ImageWorkflow::AcceptsAll(m_workflow.Get(), images);
}

bool ImageSequence::SetWorkflowKind(int kind)
{
    CPreloadImageList present;
    present.reserve(m_frames.size());
    for (const Frame& frame : m_frames)
        present.push_back(frame.image);
    // The frames present take part in the search; when nothing is found, the former workflow stays
    // and no message goes out.
    ImageWorkflowPtr found = ImageWorkflowRegistry::Instance().Find(present, kind);
    if (!found)
        return false;
    m_workflow = found;
    Notify(AppMsg::WorkflowChanged);
    return true;
}

// A linear search in which the first of several frames with the same name wins; a miss writes -1
// through `index`.
CPreloadImage* ImageSequence::FindImageByName(const CString& name, int* index) const
{
    for (int position = 0; position < GetCount(); ++position) {
        if (m_frames[std::size_t(position)].name == name) {
            if (index)
                *index = position;
            return m_frames[std::size_t(position)].image.Get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

CPreloadImage* ImageSequence::FindNearestByTime(const CDateTime& time, int* index) const
{
    if (index)
        *index = -1;
    // The binary search below needs frames ascending by time, which only this order provides.
    if (m_sortOrder != SortByTime || m_frames.empty())
        return nullptr;
    // Finds the first frame that is not earlier than `time`; when there is none, the last frame is
    // the nearest.
    const auto found = std::partition_point(
        m_frames.begin(), m_frames.end(), [this, &time](const Frame& frame) { return TimeOf(frame) < time; });
    int result = int(found - m_frames.begin());
    if (found == m_frames.end()) {
        result = GetCount() - 1;
    } else if (result > 0) {
        // With frames at 0 s and 10 s, a time of 4 s lies 6 from the later and 4 from the earlier
        // one, so the earlier wins. At 5 s the distances agree within the tolerance and the later
        // one is kept.
        const double laterDistance = (TimeOf(*found) - time).GetInDays();
        const double earlierDistance = (time - TimeOf(*(found - 1))).GetInDays();
        if (laterDistance - earlierDistance > TimeTolerance.GetInDays())
            --result;
    }
    if (index)
        *index = result;
    return m_frames[std::size_t(result)].image.Get();
}

// Reads the time stamp on first use and keeps it in the frame, also when called from const
// methods. The cache is written without a lock, so calls must not overlap between threads.
const CDateTime& ImageSequence::TimeOf(const Frame& frame) const
{
    if (!frame.time)
        frame.time = PreloadImageInfo::GetTimeStamp(*frame.image);
    return *frame.time;
}

CDateTime ImageSequence::GetImageTime(int index) const
{
    if (index < 0 || index >= GetCount())
        return CDateTime();
    return TimeOf(m_frames[std::size_t(index)]);
}

// Spreads a run of frames with equal time stamps evenly up to the next distinct time: four frames
// at 10 s followed by one at 12 s give 10, 10.5, 11 and 11.5.
CDateTime ImageSequence::GetSpreadImageTime(int index) const
{
    if (index < 0 || index >= GetCount())
        return CDateTime();
    const CDateTime t = GetImageTime(index);
    if (index == 0 || m_sortOrder == SortByName)
        return t;
    int first = index;
    while (first > 0 && GetImageTime(first - 1) == t)
        --first;
    if (first == index)
        return t;
    int after = index + 1;
    while (after < GetCount() && GetImageTime(after) == t)
        ++after;
    const int n = after - first;
    CDateTime next;
    // A run at the end has no next time to aim at. If it also starts the sequence, the default
    // spacing is used. Otherwise the gap to the frame before it is repeated: 9 s followed by three
    // frames at 10 s gives 13 as the end and 10, 11, 12 as times. The recursive call goes no
    // deeper, because the run it looks at is followed by this one.
    if (after < GetCount())
        next = GetImageTime(after);
    else if (first == 0)
        next = t + CDateTimeSpan(n * DefaultFrameSpacing.GetInDays());
    else
        next = t + CDateTimeSpan(n * (t - GetSpreadImageTime(first - 1)).GetInDays());
    return t + CDateTimeSpan(double(index - first) * (next - t).GetInDays() / double(n));
}

// Uses the median spacing over several stretches, so a single long pause in the recording does not
// distort the rate.
double ImageSequence::EstimateFrameRate() const
{
    const int count = GetCount();
    if (m_sortOrder != SortByTime || count < 2)
        return DefaultFrameRate;
    const int points = std::min(count, FrameRateSamplePoints);
    std::vector<double> samples;
    samples.reserve(std::size_t(points - 1));
    for (int stretch = 0; stretch < points - 1; ++stretch) {
        // With 31 frames and 16 points each stretch spans 2 frames: 0 to 2, 2 to 4 and so on. As
        // there are never more points than frames, `to` lies at least one above `from` and the
        // division below cannot be by zero.
        const int from = stretch * (count - 1) / (points - 1);
        const int to = (stretch + 1) * (count - 1) / (points - 1);
        samples.push_back((GetImageTime(to) - GetImageTime(from)).GetInDays() / double(to - from));
    }
    // nth_element is enough because only the middle value is needed; for an even number of samples
    // this is the upper of the two middle ones.
    const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    const double seconds = CDateTimeSpan(*middle).GetInSeconds();
    // A spacing of 0.04 s gives 25 frames per second; equal time stamps give zero and lead to the
    // default.
    return seconds > 0.0 ? 1.0 / seconds : DefaultFrameRate;
}

void ImageSequence::RemoveKnownImages(CPreloadImageList& images) const
{
    // Null entries stay in the list, so InsertImages() still refuses it. Names are compared with
    // the sequence only, not within the list.
    std::erase_if(images, [this](const CPreloadImagePtr& image) {
        return image && FindImageByName(PreloadImageInfo::GetName(*image)) != nullptr;
    });
}

bool ImageSequence::HasNoMemoryImage(const CPreloadImageList& images)
{
    return std::none_of(images.begin(), images.end(), [](const CPreloadImagePtr& image) {
        return image && PreloadImageInfo::IsMemoryImage(*image);
    });
}

void ImageSequence::ClearDataSlot(int slot)
{
    for (Frame& frame : m_frames)
        FrameDataSlots::ClearData(*frame.image, slot);
}

void ImageSequence::SetFrameData(int index, int slot, CRefcountPtr<IRefCounterBase> data)
{
    // For an index outside the sequence the data are dropped without a report, and GetFrameData()
    // answers null for it.
    CPreloadImage* image = GetImage(index);
    if (image)
        FrameDataSlots::SetData(*image, slot, std::move(data));
}

CRefcountPtr<IRefCounterBase> ImageSequence::GetFrameData(int index, int slot) const
{
    const CPreloadImage* image = GetImage(index);
    return image ? FrameDataSlots::GetData(*image, slot) : nullptr;
}

// `last` is exclusive and both ends are cut to the sequence. Each frame is compared with its
// predecessor, and the walk stops at the first pair out of order.
bool ImageSequence::IsRangeSorted(int first, int last, bool byTime) const
{
    first = std::max(first, 0);
    last = std::min(last, GetCount());
    if (last - first < 2)
        return true;
    WalkProgress progress(last - first);
    for (int later = first + 1; later < last; ++later) {
        const Frame& earlierFrame = m_frames[std::size_t(later - 1)];
        const Frame& laterFrame = m_frames[std::size_t(later)];
        progress.Examined(later - first);
        if (!earlierFrame.image || !laterFrame.image)
            continue;
        // Asks whether the later frame belongs before the earlier one, so equal keys count as
        // sorted and cause no new sort.
        const bool outOfOrder =
            byTime ? CompareImagesByTime(later, later - 1) : laterFrame.name < earlierFrame.name;
        if (outOfOrder)
            return false;
    }
    return true;
}

bool ImageSequence::IsSortedByName(int first, int last) const
{
    return IsRangeSorted(first, last, false);
}

bool ImageSequence::IsSortedByTime(int first, int last) const
{
    return IsRangeSorted(first, last, true);
}

bool ImageSequence::CompareImagesByTime(int a, int b) const
{
    if (!GetImage(a) || !GetImage(b))
        return false;
    return IsEarlier(m_frames[std::size_t(a)], m_frames[std::size_t(b)]);
}

// Equal times are decided by name. The time sort and the sortedness check both use this rule; if
// they differed, a freshly sorted sequence could be judged out of order.
bool ImageSequence::IsEarlier(const Frame& a, const Frame& b) const
{
    const CDateTime& timeA = TimeOf(a);
    const CDateTime& timeB = TimeOf(b);
    return timeA < timeB || (timeA == timeB && a.name < b.name);
}

int ImageSequence::ReadDefaultSortOrder()
{
    // A missing entry and a stored number outside the known orders both end as sorting by name.
    const int order = WinAppRegistry(ConfigSection).GetInt(DefaultSortOrderKey, SortByName);
    return IsValidSortOrder(order) ? order : SortByName;
}

bool ImageSequence::WriteDefaultSortOrder(int order)
{
    // Unknown orders are refused before the settings are touched, so false means either a bad
    // order or a failed write.
    if (!IsValidSortOrder(order))
        return false;
    return WinAppRegistry(ConfigSection).SetInt(DefaultSortOrderKey, order);
}

} // namespace tessaro
