#include "modes/SequenceAggregation.h"

#include "app/ImageDocumentService.h"
#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "document/SequenceAggregateCommand.h"
#include "document/ThermoDoc.h"
#include "modes/SequenceAggregateDialog.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <QApplication>
#include <QProgressDialog>

namespace tessaro {

namespace {

// Combining share of the progress bar.
constexpr int kCombineSteps = 100;

// Whether the document whose sequence has the serial is still the open one.
bool IsStillOpen(std::uint64_t serial)
{
    const ThermoDoc* document = GetThermoDocInstance();
    return document && document->GetImageSequence().GetSerial() == serial;
}

// The progress dialog as the run's progress sink: it keeps the events flowing so that its Cancel
// button is heard, and cancels the run once the document is closed.
class DialogProgress final : public ISqAggregateProgress
{
public:
    DialogProgress(int total, std::uint64_t serial)
        : m_dialog(TranslateText("CV0505", "Aggregating frames ...").toQString(),
                   TranslateText("CV0506", "Cancel").toQString(), 0, total, QApplication::activeWindow()),
          m_serial(serial)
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
        return !m_dialog.wasCanceled() && IsStillOpen(m_serial);
    }

private:
    QProgressDialog m_dialog;
    std::uint64_t m_serial;
    int m_done = 0;
};

const CSqAggregate::ClassInfo* ChooseKind(int frameCount)
{
    SequenceAggregateDialog dialog(frameCount, QApplication::activeWindow());
    return ModalRunner::Run(dialog) == QDialog::Accepted ? dialog.GetChosen() : nullptr;
}

const bool installed = [] {
    SequenceAggregateCommand::SetHandler([](ThermoDoc& document) { SequenceAggregation::Run(document); });
    return true;
}();

} // namespace

CPreloadImagePtr SequenceAggregation::Aggregate(const std::vector<CPreloadImagePtr>& frames,
                                                const CSqAggregate::ClassInfo& info,
                                                ISqAggregateProgress* progress, int steps, CString* message)
{
    if (message)
        message->Empty();
    const CSqAggregatePtr aggregate = info.Create();
    if (!aggregate)
        return nullptr;
    if (!aggregate->Check(frames, message, progress))
        return nullptr;
    return aggregate->Aggregate(frames, progress, steps, message);
}

void SequenceAggregation::Run(ThermoDoc& document)
{
    if (!SequenceAggregateCommand::IsOffered(document))
        return;
    // Everything the run needs of the document, taken before the first event is pumped.
    const ImageSequence& sequence = document.GetImageSequence();
    const std::uint64_t serial = sequence.GetSerial();
    const CString sequenceName = sequence.GetName();
    const std::vector<CPreloadImagePtr> frames = CSqAggregate::FramesOf(sequence);
    const int frameCount = int(frames.size());

    const CSqAggregate::ClassInfo* info = ChooseKind(frameCount);
    if (!info || !IsStillOpen(serial))
        return;
    CString message;
    CPreloadImagePtr result;
    {
        DialogProgress progress(CSqAggregate::ExpectedSteps(frameCount, kCombineSteps), serial);
        result = Aggregate(frames, *info, &progress, kCombineSteps, &message);
    }
    if (!IsStillOpen(serial))
        return; // closed during the run: there is nothing left to replace
    if (!result) {
        if (!message.IsEmpty())
            PEMessageBox(message, PE_MB_OK | PE_MB_ICONERROR);
        return;
    }
    // The result is named after the sequence and the kind, so its window tells what it shows.
    if (auto* memory = dynamic_cast<CPreMemoryImage*>(result.Get()); memory && memory->GetPath().IsEmpty())
        memory->SetSingleImagePath(sequenceName + " - " + info->GetName());
    ImageDocumentService* service = ImageDocumentService::Get();
    if (!service || !service->CloseDocument())
        return;
    if (service->LoadImages({result}) != ImageDocumentService::LoadResult::Loaded)
        service->ShowOpenMessage(1);
}

} // namespace tessaro
