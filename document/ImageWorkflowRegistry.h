#pragma once
// The workflows a sequence can take: one SingleFrameWorkflow (kind 0) and one SequenceWorkflow
// (kind 1), in that order, created on first use.
#include "document/ImageWorkflow.h"

#include <vector>

namespace tessaro {

class ImageWorkflowRegistry
{
public:
    static ImageWorkflowRegistry& Instance();

    // The preferred workflow (kind 0 or 1) when it accepts every image; otherwise the first
    // workflow that accepts every image; otherwise null.
    ImageWorkflowPtr Find(const CPreloadImageList& images, int preferredKind) const;
    const std::vector<ImageWorkflowPtr>& GetWorkflows() const { return m_workflows; }

private:
    ImageWorkflowRegistry();
    std::vector<ImageWorkflowPtr> m_workflows;
};

// "Individual Frames" for 0, "Sequence" for 1, empty otherwise (translated).
CString GetWorkflowKindName(int kind);

} // namespace tessaro
