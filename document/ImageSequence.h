#pragma once
// ImageSequence: the ordered list of frames of the thermal image document (single images, the
// frames of a sequence file, live captures, in-memory images), each a CPreloadImage loaded
// lazily when a picture is made of it. The sequence never loads the frames itself, except to
// learn a time stamp the image library gives only after loading (the frame is unloaded again),
// so memory stays bounded by the frames in use, whatever the number of frames.
//
// It holds the document's ImageWorkflow, keeps the frames in one of three sort orders, reports
// every change on the application bus (it is the sender; subscribers compare the sender with
// the document's sequence) and hands out numbered per-frame data slots.
//
// Bus messages: AppMsg::FramesInserted after frames were inserted, FramesRemoving before and
// FramesRemoved after frames are removed (the changed indices name them), SequenceSorted after a new
// sort order re-sorted the frames, WorkflowChanged when the workflow changed, SequenceClearing before
// and SequenceCleared after the frames were cleared.
// User-interface thread only.
#include "app/AppMessageSender.h"
#include "document/ImageWorkflow.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CThermo.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessaro {

class ImageSequence : public AppMessageSender
{
public:
    enum SortOrder : int
    {
        SortByName = 0,
        SortByTime = 1,
        SortAsAdded = 2,
    };
    // The first per-frame data slot identifier AllocateDataSlot hands out.
    static constexpr int FirstAllocatedDataSlot = 101;
    // Checks of this many frames or more show the main frame's progress indicator.
    static constexpr int ProgressFrameCount = 101;

    ImageSequence();
    // Clears the frames (SequenceClearing and SequenceCleared when there were any).
    ~ImageSequence() override;

    // A number unique to this sequence among all sequences of the process, never reused; it
    // tells sequences apart where an address could be reused after a sequence is destroyed.
    std::uint64_t GetSerial() const { return m_serial; }

    int GetCount() const { return int(m_frames.size()); }
    bool IsEmpty() const { return m_frames.empty(); }
    // The frame, or null for an index outside the sequence.
    CPreloadImage* GetImage(int index) const;
    CPreloadImage* GetLastImage() const;
    // The last frame's thermogram (loaded when needed), or null when empty or unreadable.
    CThermoPtr GetLastThermo() const;
    // The frame's name (see PreloadImageInfo); empty for an index outside the sequence.
    CString GetImageName(int index) const;
    // The source name: the sequence file of the first frame, empty for other contents.
    CString GetName() const { return m_name; }
    // 1 when the frames come from one source file (a sequence file).
    int IsFromSourceFile() const { return m_fromSourceFile; }
    int GetSortOrder() const { return m_sortOrder; }
    // Indices touched by the last insertion or removal, ascending.
    const std::vector<int>& GetChangedIndices() const { return m_changedIndices; }

    const ImageWorkflowPtr& GetWorkflow() const { return m_workflow; }
    bool AcceptsImage(const CPreloadImage* image) const;

    // Inserts the images at the position (0..count) in list order, then keeps the sort order.
    // False (nothing changed, no message) for a bad position, a null image, or images that no
    // workflow of the preferred kind takes; true for an empty list without doing anything.
    bool InsertImages(int position, const CPreloadImageList& images, int workflowKind);
    bool AppendImages(const CPreloadImageList& images, int workflowKind);
    // False for a null image.
    bool AppendImage(const CPreloadImagePtr& image, int workflowKind);
    // Removes frames first..last (last limited to the end). Nothing for a first index outside
    // the sequence or a last index before first.
    void RemoveImages(int first, int last);
    // Releases every frame and resets the sort order to by name; the workflow stays.
    void Clear();
    // Replaces the frame; the new frame takes its place by the sort order and its index is the
    // first changed index. Returns the old frame, or null (nothing changed) when the index is
    // outside the sequence or the new image cannot be added.
    CPreloadImagePtr ReplaceImage(int index, const CPreloadImagePtr& image);
    // Sorts by the order (0..2; 2 keeps the present order) and sends SequenceSorted when it changed.
    // False for an unknown order.
    bool SetSortOrder(int order);

    // When empty, chooses the workflow for the images (WorkflowChanged); otherwise whether the present
    // workflow takes them with the preferred kind (2: any kind).
    bool EnsureWorkflow(const CPreloadImageList& images, int workflowKind);
    // Switches to the workflow of the kind that takes the present frames (WorkflowChanged).
    bool SetWorkflowKind(int kind);

    // The first frame of exactly that name (case-sensitive, as paths compare), with its index
    // (-1 when none); null when none.
    CPreloadImage* FindImageByName(const CString& name, int* index = nullptr) const;
    // In time order only: the frame nearest to the time (at equal distance the later one).
    CPreloadImage* FindNearestByTime(const CDateTime& time, int* index = nullptr) const;
    // The frame's time stamp; the zero time for an index outside or an unreadable frame.
    CDateTime GetImageTime(int index) const;
    // The frame's time with frames of one time stamp spread evenly over the gap to the next.
    CDateTime GetSpreadImageTime(int index) const;
    // Frames per second from the time stamps (time order, 2 frames or more), else 15.
    double EstimateFrameRate() const;
    // Drops from the list every image whose name is already a frame's name.
    void RemoveKnownImages(CPreloadImageList& images) const;
    static bool HasNoMemoryImage(const CPreloadImageList& images);

    // Per-frame data slots: identifiers from 101 up are handed out to other subsystems.
    int AllocateDataSlot() { return ++m_lastDataSlot; }
    void ClearDataSlot(int slot);
    void SetFrameData(int index, int slot, CRefcountPtr<IRefCounterBase> data);
    CRefcountPtr<IRefCounterBase> GetFrameData(int index, int slot) const;

    // Whether frames first..last-1 are in the order (pairs of equal keys are in order).
    bool IsSortedByName(int first, int last) const;
    bool IsSortedByTime(int first, int last) const;
    // True when a is earlier than b, or as early and of a smaller name (both must exist).
    bool CompareImagesByTime(int a, int b) const;

    // The sort order new sequences start with, from the application profile ("CONFIG",
    // "DefaultSequenceSortOrder"; 0 when missing or out of range), and its storing.
    static int ReadDefaultSortOrder();
    static bool WriteDefaultSortOrder(int order);

private:
    struct Frame
    {
        CPreloadImagePtr image;
        CString name;
        // The time stamp, read on first need (reading may load a single image's file).
        mutable std::optional<CDateTime> time;
    };

    static Frame MakeFrame(const CPreloadImagePtr& image);
    const CDateTime& TimeOf(const Frame& frame) const;
    // The time order: earlier time stamp, or the same one and a smaller name.
    bool IsEarlier(const Frame& a, const Frame& b) const;
    void SortFrames();
    bool IsRangeSorted(int first, int last, bool byTime) const;
    // Sends a bus message with this sequence as the sender.
    void Notify(int type) { Send(type, 0, nullptr); }

    ImageWorkflowPtr m_workflow;
    std::vector<Frame> m_frames;
    int m_fromSourceFile = 0;
    CString m_name;
    int m_sortOrder = SortByName;
    std::vector<int> m_changedIndices;
    int m_lastDataSlot = FirstAllocatedDataSlot - 1;
    std::uint64_t m_serial;
};

} // namespace tessaro
