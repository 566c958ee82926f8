#pragma once
// The policy of the document's frame list: which images may share one document, where the
// analysis collection of the content comes from and goes to, what happens when the user moves
// from frame to frame, and how unsaved changes are asked for and saved. The sequence holds one
// workflow; the document calls it at fixed points of its frame changes and closing.
// Reference counted; the document-side operations run on the user-interface thread.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CPreloadImage.h"

#include <vector>

namespace tessaro {

class ThermoDoc;

using CPreloadImageList = std::vector<CPreloadImagePtr>;

// Workflow kinds; the kind is also the workflow's place in ImageWorkflowRegistry.
inline constexpr int WorkflowKindSingleFrame = 0;
inline constexpr int WorkflowKindSequence = 1;
inline constexpr int WorkflowKindNull = 2;

class ImageWorkflow : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    virtual int GetKind() const = 0;
    // The content is shown as a sequence.
    virtual bool IsSequence() const = 0;
    // Whether the image may be a frame under this workflow.
    virtual bool AcceptsImage(const CPreloadImage* image) const = 0;
    // The content's stored data are to be loaded (first frame change after a reset).
    virtual void OnContentLoaded(ThermoDoc& document) = 0;
    // The content was reset (the sequence was cleared).
    virtual void OnContentReset(ThermoDoc& document) = 0;
    // A frame became current; `notFull` when filters and measurements were not recomputed.
    virtual void OnFrameChanged(ThermoDoc& document, CPreloadImage* image, bool notFull) = 0;
    // The current frame is left.
    virtual void OnFrameLeaving(ThermoDoc& document, CPreloadImage* image) = 0;
    // Unsaved changes exist.
    virtual bool IsModified(ThermoDoc& document) = 0;
    // Asks (with `ask`) and saves; false cancels the caller's action or reports a failed save.
    virtual bool SaveModified(ThermoDoc& document, int reserved, bool ask) = 0;
    // The document was saved under a path.
    virtual void OnSavedAs(ThermoDoc& document, const CString& path) = 0;

    // AcceptsImage holds for every image of the list (true for an empty list).
    static bool AcceptsAll(const ImageWorkflow* workflow, const CPreloadImageList& images);
};

using ImageWorkflowPtr = CRefcountPtr<ImageWorkflow>;

} // namespace tessaro
