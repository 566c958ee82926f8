/*
 * Opens images by driving document, sequence, frame and workflow in a fixed order, and answers
 * questions about the current document. LoadImages obtains the document, appends the images, gets
 * a frame, settles the workflow and selects the first picture; a failure after the document was
 * obtained ends in Discard. A static object registers the service and a maker for the template, so
 * the template is searched for when it is needed.
 */
#include "document/ThermoDocService.h"

#include "app/CalvetroApp.h"
#include "document/ImageSequence.h"
#include "document/SequenceWaitIndicator.h"
#include "document/ShowSequenceOpenMessage.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocRouting.h"
#include "document/ThermoDocTemplate.h"
#include "document/WorkflowTypeDialog.h"
#include "platform/framework/FrameBase.h"
#include "platform/framework/WinApp.h"

#include <QFileInfo>

namespace tessaro {

namespace {

// The application's templates are built in rising order; image documents come first.
constexpr int TemplateOrder = 0;

struct Registration
{
    ThermoDocService service;
    Registration()
    {
        // Hands over a maker, not a template: the registered service starts with a null template
        // and relies on GetTemplate at call time.
        CalvetroApp::AddDocTemplateRegistrar("thermo_doc", TemplateOrder,
                                             [] { return std::make_unique<ThermoDocTemplate>(); });
        ImageDocumentService::Register(&service);
        SequenceWaitIndicator::InstallOpeningWaitBox();
    }
    // Runs before the service member is destroyed, so the registered pointer is withdrawn while it
    // is still valid.
    ~Registration() { ImageDocumentService::Unregister(&service); }
};
const Registration registration;

// Closes a document made by a failed load, with its frames.
void Discard(ThermoDoc* document)
{
    if (!document)
        return;
    // Cleared before closing, so that what a failed load put into the document does not count as
    // unsaved changes.
    document->SetModifiedFlag(false);
    document->OnCloseDocument();
}

} // namespace

ThermoDocService::ThermoDocService(ThermoDocTemplate* docTemplate) : m_template(docTemplate) {}

ThermoDocTemplate* ThermoDocService::GetTemplate() const
{
    if (m_template)
        return m_template;
    // The first template of the right type wins. Without a running application or such a template
    // the result is null, and LoadImages reports Failed.
    if (WinApp* app = WinApp::Current())
        for (DocTemplate* docTemplate : app->GetDocTemplates())
            if (auto* found = dynamic_cast<ThermoDocTemplate*>(docTemplate))
                return found;
    return nullptr;
}

bool ThermoDocService::HasDocument() const
{
    return GetThermoDocInstance() != nullptr;
}

bool ThermoDocService::IsPlaceholder() const
{
    const ThermoDoc* document = GetThermoDocInstance();
    // No document counts as a placeholder too, so true does not prove that a document exists.
    return !document || document->IsPlaceholderImage();
}

CString ThermoDocService::GetFirstFrameSourcePath() const
{
    const ThermoDoc* document = GetThermoDocInstance();
    const CPreloadImage* first = document ? document->GetImageSequence().GetImage(0) : nullptr;
    return first ? first->GetPath() : CString();
}

bool ThermoDocService::CloseDocument()
{
    return CloseCurrentThermoDoc();
}

ImageDocumentService::LoadResult ThermoDocService::LoadImages(const std::vector<CPreloadImagePtr>& images)
{
    CPreloadImageList list;
    // Null entries are dropped here, so a vector holding nothing else fails like an empty one,
    // before a document is asked for.
    for (const CPreloadImagePtr& image : images)
        if (image)
            list.push_back(image);
    ThermoDocTemplate* docTemplate = GetTemplate();
    if (list.empty() || !docTemplate)
        return LoadResult::Failed;
    auto* document = dynamic_cast<ThermoDoc*>(docTemplate->CreateNewDocument());
    if (!document)
        return LoadResult::Failed;
    // Appending comes before the frame is requested, so images that do not fit together end the
    // load without a new window.
    if (!document->GetImageSequence().AppendImages(list, WorkflowKindNull)) {
        Discard(document);
        return LoadResult::Incompatible;
    }
    FrameBase* frame = docTemplate->CreateNewFrame(document, nullptr);
    if (!frame) {
        Discard(document);
        return LoadResult::Failed;
    }
    // The frame is updated twice: with false before the workflow and the picture are settled, and
    // with true only after frame 0 was selected. A failed selection therefore never reaches the
    // second call.
    docTemplate->InitialUpdateFrame(frame, document, false);
    // The workflow is settled before the first frame is shown, so that one selection loads the
    // data stored with the image and computes the picture with it.
    SettleWorkflow(document);
    if (!document->SelectFrame(0)) {
        Discard(document);
        return LoadResult::Failed;
    }
    docTemplate->InitialUpdateFrame(frame, document, true);
    return LoadResult::Loaded;
}

bool ThermoDocService::SettleWorkflow(ThermoDoc* document)
{
    if (!document)
        return false;
    ImageSequence& sequence = document->GetImageSequence();
    CPreloadImageList frames;
    for (int index = 0; index < sequence.GetCount(); ++index)
        frames.push_back(sequence.GetImage(index));
    int kind = WorkflowKindSingleFrame;
    // When no kind is chosen the sequence keeps the one it has, and the method still returns true;
    // the result tells only that there was a document.
    if (ChooseWorkflowKind(frames, kind))
        sequence.SetWorkflowKind(kind);
    return true;
}

bool ThermoDocService::SelectFrameByFileName(const CString& fileName)
{
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return false;
    const ImageSequence& sequence = document->GetImageSequence();
    const QString wanted = fileName.toQString();
    for (int index = 0; index < sequence.GetCount(); ++index) {
        const CPreloadImage* image = sequence.GetImage(index);
        // Only the name part of each path is compared, with exact case, and the first match wins.
        // With a/x.jpg and b/x.jpg in the sequence, "x.jpg" selects index 0, while "b/x.jpg"
        // matches neither.
        if (image && QFileInfo(image->GetPath().toQString()).fileName() == wanted)
            return document->SelectFrame(index);
    }
    return false;
}

bool ThermoDocService::AddImage(const CPreloadImagePtr& image)
{
    ThermoDoc* document = GetThermoDocInstance();
    return document && document->LoadPreloadImage({image, true, WorkflowKindNull});
}

void ThermoDocService::ShowOpenMessage(int code)
{
    ShowSequenceOpenMessage(code);
}

} // namespace tessaro
