/*
 * Holds one shared instance of each workflow and picks the one that fits a list of images, trying
 * the preferred kind first.
 */
#include "document/ImageWorkflowRegistry.h"

#include "app/SharedHelpers.h"
#include "document/SequenceWorkflow.h"
#include "document/SingleFrameWorkflow.h"

namespace tessaro {

ImageWorkflowRegistry& ImageWorkflowRegistry::Instance()
{
    static ImageWorkflowRegistry registry;
    return registry;
}

ImageWorkflowRegistry::ImageWorkflowRegistry()
{
    // Find uses the kind as an index into this list, so the order must follow the kind constants:
    // 0 single frame, 1 sequence.
    m_workflows.emplace_back(new SingleFrameWorkflow);
    m_workflows.emplace_back(new SequenceWorkflow);
}

ImageWorkflowPtr ImageWorkflowRegistry::Find(const CPreloadImageList& images, int preferredKind) const
{
    if ((preferredKind == WorkflowKindSingleFrame || preferredKind == WorkflowKindSequence) &&
        ImageWorkflow::AcceptsAll(m_workflows[static_cast<std::size_t>(preferredKind)].Get(), images))
        return m_workflows[static_cast<std::size_t>(preferredKind)];
    // Kind 2 has no entry and comes straight here: an empty list, which both workflows accept,
    // then gives the single-frame one.
    for (const ImageWorkflowPtr& workflow : m_workflows)
        if (ImageWorkflow::AcceptsAll(workflow.Get(), images))
            return workflow;
    return nullptr;
}

CString GetWorkflowKindName(int kind)
{
    if (kind == WorkflowKindSingleFrame)
        return TranslateText("TA001794", "Individual Frames");
    if (kind == WorkflowKindSequence)
        return TranslateText("M0068", "Sequence");
    return CString();
}

} // namespace tessaro
