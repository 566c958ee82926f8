#include "modes/SequenceAggregation.h"

#include "app/ImageDocumentService.h"
#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "document/SequenceAggregateCommand.h"
#include "document/ThermoDoc.h"
#include "modes/SequenceAggregateDialog.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <QApplication>
#include <QProgressDialog>

namespace tessaro {

namespace {

// Combining share of the progress bar.
constexpr int kCombineSteps = 100;

SequenceAggregation::KindPrompt& Prompt()
{
    static SequenceAggregation::KindPrompt prompt;
    return prompt;
}

// The progress dialog as the run's progress sink: it keeps the events flowing so that its Cancel
// button is heard.
class DialogProgress final : public ISqAggregateProgress
{
public:
    explicit DialogProgress(int total)
        : m_dialog(TranslateText("CV0505", "Aggregating frames ...").toQString(),
                   TranslateText("CV0506", "Cancel").toQString(), 0, total, QApplication::activeWindow())
    {
        m_dialog.setObjectName("SequenceAggregateProgress");
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setValue(0);
    }
    bool Advance(int steps) override
    {
        m_done += steps;
        m_dialog.setValue(std::min(m_done, m_dialog.maximum()));
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
    int m_done = 0;
};

const CSqAggregate::ClassInfo* ChooseKind(int frameCount)
{
    SequenceAggregateDialog dialog(frameCount, QApplication::activeWindow());
    if (Prompt())
        return Prompt()(dialog.GetOffered());
    return dialog.exec() == QDialog::Accepted ? dialog.GetChosen() : nullptr;
}

const bool installed = [] {
    SequenceAggregateCommand::SetHandler([](ThermoDoc& document) { SequenceAggregation::Run(document); });
    return true;
}();

} // namespace

void SequenceAggregation::SetKindPrompt(KindPrompt prompt)
{
    Prompt() = std::move(prompt);
}

CPreloadImagePtr SequenceAggregation::Aggregate(ThermoDoc& document, const CSqAggregate::ClassInfo& info,
                                                ISqAggregateProgress* progress, int steps, CString* message)
{
    if (message)
        message->Empty();
    const CSqAggregatePtr aggregate = info.Create();
    if (!aggregate)
        return nullptr;
    const ImageSequence& sequence = document.GetImageSequence();
    if (!aggregate->Check(sequence, message, progress))
        return nullptr;
    std::vector<CPreloadImagePtr> frames;
    frames.reserve(std::size_t(sequence.GetCount()));
    for (int i = 0; i < sequence.GetCount(); ++i)
        frames.push_back(CPreloadImagePtr(sequence.GetImage(i)));
    return aggregate->Aggregate(frames, progress, steps, message);
}

void SequenceAggregation::Run(ThermoDoc& document)
{
    const ImageSequence& sequence = document.GetImageSequence();
    const int frameCount = sequence.GetCount();
    const CSqAggregate::ClassInfo* info = ChooseKind(frameCount);
    if (!info)
        return;
    CString message;
    CPreloadImagePtr result;
    {
        DialogProgress progress(CSqAggregate::ExpectedSteps(frameCount, kCombineSteps));
        result = Aggregate(document, *info, &progress, kCombineSteps, &message);
    }
    if (!result) {
        if (!message.IsEmpty())
            PEMessageBox(message, PE_MB_OK | PE_MB_ICONERROR);
        return;
    }
    // The result is named after the sequence and the kind, so its window tells what it shows.
    if (auto* memory = dynamic_cast<CPreMemoryImage*>(result.Get()); memory && memory->GetPath().IsEmpty())
        memory->SetSingleImagePath(sequence.GetName() + " - " + info->GetName());
    ImageDocumentService* service = ImageDocumentService::Get();
    if (!service || !service->CloseDocument())
        return;
    if (service->LoadImages({result}) != ImageDocumentService::LoadResult::Loaded)
        service->ShowOpenMessage(1);
}

} // namespace tessaro
