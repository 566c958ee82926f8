/*
 * Keeps a separate analysis collection for each frame while one document shows them in turn.
 * Leaving a frame parks its unsaved changes as a memento in the image's data slot; entering a
 * frame loads that memento, or else what is stored with the image. A memento in the slot is
 * therefore the mark of a frame with pending changes, and it stays there until SaveFrame has
 * written it. SaveModified first parks the current frame as well, so that it can treat all frames
 * alike. The document's modified flag covers only changes not parked yet.
 */
#include "document/SingleFrameWorkflow.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/CCollection.h"
#include "document/ConnexionMemento.h"
#include "document/ImageConnexions.h"
#include "document/ImageSequence.h"
#include "document/PreloadImageInfo.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/ModalRunner.h"

#include <QMessageBox>

namespace tessaro {

namespace {

// Asks about one frame. The "to all" buttons appear only with `several`, because with a single
// pending frame they would mean the same as Yes and No.
int AskFrame(const CString& question, bool several)
{
    QMessageBox box(QMessageBox::Question, QString(), question.toQString());
    box.addButton(QMessageBox::Yes);
    if (several)
        box.addButton(QMessageBox::YesToAll);
    box.addButton(QMessageBox::No);
    if (several)
        box.addButton(QMessageBox::NoToAll);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    switch (ModalRunner::Run(box)) {
    case QMessageBox::Yes:
        return SingleFrameWorkflow::AnswerYes;
    case QMessageBox::YesToAll:
        return SingleFrameWorkflow::AnswerYesToAll;
    case QMessageBox::No:
        return SingleFrameWorkflow::AnswerNo;
    case QMessageBox::NoToAll:
        return SingleFrameWorkflow::AnswerNoToAll;
    // Whatever is not one of the four answers counts as cancel, so an unclear end of the box
    // neither saves nor skips a frame.
    default:
        return SingleFrameWorkflow::AnswerCancel;
    }
}

// Null when the slot is empty or holds another type. The pointer is not an owning one: do not use
// it after the slot has been cleared or refilled.
ConnexionMemento* MementoOf(const CPreloadImage& image)
{
    return dynamic_cast<ConnexionMemento*>(image.GetData(ConnexionMemento::DataSlot).Get());
}

// Reads a collection record (root key and block) into the document's collection.
bool LoadRecord(ThermoDoc& document, const QByteArray& record)
{
    try {
        CIStreamText in;
        in.OpenFromData(record);
        // The root key must be taken from the stream before LoadStream reads the block behind it.
        // A missing or different key returns false without a log entry; the caller then tries
        // another source or resets the collection.
        CString key;
        if (!in.ReadKey(key) || key != CCollection::RootKey)
            return false;
        if (document.GetCollection().LoadStream(in))
            return true;
        SystemLog::Instance().Error(document.GetCollection().GetLastError(), CDateTime::GetUTCSystemTime());
        return false;
    } catch (const CException& error) {
        SystemLog::Instance().Error(CString(error.what()), CDateTime::GetUTCSystemTime());
        return false;
    }
}

} // namespace

bool SingleFrameWorkflow::AcceptsImage(const CPreloadImage* image) const
{
    return image && (image->PreImageClassId() == CPreloadImage::ClassSingle ||
                     image->PreImageClassId() == CPreloadImage::ClassStream);
}

// Collection and preview are tracked separately, so one can come from the memento and the other
// from storage beside the image.
void SingleFrameWorkflow::OnFrameChanged(ThermoDoc& document, CPreloadImage* image, bool)
{
    // The preview pictures of the frame left go; those of the frame entered come.
    ClosePreviewWindowsExcept(CString());
    document.ResetVisualLayerInfo();
    bool collectionTaken = false;
    bool previewTaken = false;
    if (image) {
        // Pending changes of the frame first, then what is stored beside the image.
        if (const ConnexionMemento* memento = MementoOf(*image)) {
            if (!memento->GetPreviewPath().IsEmpty())
                previewTaken = OpenPreviewFromPath(document, memento->GetPreviewPath());
            collectionTaken = LoadRecord(document, memento->GetCollectionRecord());
        }
        if (!previewTaken && ImageConnexions::CanKeepCollection(*image)) {
            try {
                QByteArray record;
                if (ImageConnexions::ReadFilePreview(image->GetPath(), record))
                    LoadPreviewRecord(document, record);
            } catch (const CException& error) {
                SystemLog::Instance().Error(CString(error.what()), CDateTime::GetUTCSystemTime());
            }
        }
        // Parked changes are newer than the stored collection, so storage is read only when there
        // was no memento or its record did not load.
        if (!collectionTaken) {
            try {
                QByteArray record;
                if (ImageConnexions::ReadCollection(*image, record))
                    collectionTaken = LoadRecord(document, record);
            } catch (const CException& error) {
                SystemLog::Instance().Error(CString(error.what()), CDateTime::GetUTCSystemTime());
            }
        }
    }
    document.SetConnexionText(CString());
    // Without this the collection of the frame shown before would stay in the document. It also
    // covers a null image.
    if (!collectionTaken)
        document.GetCollection().Reset();
    // The flag is cleared even when parked changes were loaded. They are not lost from sight: the
    // memento is still in the slot, and IsModified finds it there.
    document.SetModifiedFlag(false);
}

// The message goes out before the flag is read, so a change made while it is handled is parked
// too. An unmodified document leaves the slot as it is, which keeps a memento from an earlier
// visit.
void SingleFrameWorkflow::ParkChanges(ThermoDoc& document, CPreloadImage& image)
{
    document.Send(AppMsg::FrameLeaving, 0, nullptr);
    if (document.IsModified())
        image.SetData(ConnexionMemento::DataSlot,
                      CRefcountPtr<IRefCounterBase>(new ConnexionMemento(document)));
}

void SingleFrameWorkflow::OnFrameLeaving(ThermoDoc& document, CPreloadImage* image)
{
    if (image) {
        try {
            ParkChanges(document, *image);
        } catch (const CException& error) {
            SystemLog::Instance().Error(CString(error.what()), CDateTime::GetUTCSystemTime());
        }
    }
    document.GetCollection().Reset();
    // Cleared after the Reset, so that nothing Reset does to the flag carries over to the next
    // frame.
    document.SetModifiedFlag(false);
}

// Changes can sit in two places: in the document for the frame being shown, and in mementos for
// frames already left. With frame 3 shown unchanged and a memento in frame 0, the answer is still
// true.
bool SingleFrameWorkflow::IsModified(ThermoDoc& document)
{
    if (document.IsModified())
        return true;
    const ImageSequence& sequence = document.GetImageSequence();
    for (int i = 0; i < sequence.GetCount(); ++i)
        if (MementoOf(*sequence.GetImage(i)))
            return true;
    return false;
}

// A frame without a memento counts as saved.
bool SingleFrameWorkflow::SaveFrame(CPreloadImage& image, CString& error)
{
    const ConnexionMemento* memento = MementoOf(image);
    if (!memento)
        return true;
    if (!ImageConnexions::WriteConnexions(image, memento->GetCollectionRecord(), memento->GetPreviewRecord(),
                                          error))
        return false;
    // Dropped only after a successful write; on failure the memento stays and the save can be
    // tried again. `memento` must not be used past this point.
    image.ClearData(ConnexionMemento::DataSlot);
    return true;
}

// Saves in frame order. Cancel stops at once, but frames written before it remain written.
bool SingleFrameWorkflow::SaveModified(ThermoDoc& document, int, bool ask)
{
    ImageSequence& sequence = document.GetImageSequence();
    if (CPreloadImage* current = document.GetPreloadImage()) {
        // Parking moves the current frame's changes into its slot, where the loop below finds them
        // like those of other frames. If it fails nothing is written.
        try {
            ParkChanges(document, *current);
        } catch (const CException& error) {
            SystemLog::Instance().Error(CString(error.what()), CDateTime::GetUTCSystemTime());
            return false;
        }
        document.SetModifiedFlag(false);
    }
    // Only "one" or "more than one" matters, so counting stops at 2.
    int pending = 0;
    for (int i = 0; i < sequence.GetCount() && pending < 2; ++i)
        if (MementoOf(*sequence.GetImage(i)))
            ++pending;
    const bool several = pending > 1;
    // 0 is not an Answer value and means "ask". With frames 0, 2 and 5 pending, Yes (6) on frame 0
    // leaves it 0, Yes to all (30) on frame 2 sets it to 30, and frame 5 is then saved without a
    // question.
    int toAll = 0;
    bool allSaved = true;
    for (int i = 0; i < sequence.GetCount(); ++i) {
        CPreloadImagePtr image = sequence.GetImage(i);
        if (!image || !MementoOf(*image))
            continue;
        if (ask) {
            int answer = toAll;
            if (!answer) {
                // Brings the frame in question into view before the user decides. Frames settled
                // by an earlier "to all" answer are not selected.
                if (i != document.GetCurrentFrame())
                    document.SelectFrame(i);
                CString question;
                question.Format(
                    TranslateText("S0223", "Want to save your changes to analysis collection of '%s'?"),
                    PreloadImageInfo::GetName(*image).GetString());
                answer = AskFrame(question, several);
                if (answer == AnswerYesToAll || answer == AnswerNoToAll)
                    toAll = answer;
            }
            if (answer == AnswerCancel) {
                // The flag was cleared when the current frame was parked; it is set again because
                // unsaved changes remain.
                document.SetModifiedFlag(true);
                return false;
            }
            if (answer == AnswerNo || answer == AnswerNoToAll) {
                // The memento is kept, so the skipped frame still counts as pending.
                document.SetModifiedFlag(true);
                continue;
            }
        }
        CString error;
        if (!SaveFrame(*image, error)) {
            // A frame that was not saved keeps its changes, and the caller learns of it.
            SystemLog::Instance().Error(error, CDateTime::GetUTCSystemTime());
            if (ask)
                PEMessageBox(error, PE_MB_OK | PE_MB_ICONERROR);
            // The loop goes on, so one failing frame does not keep the others from being saved.
            allSaved = false;
        }
    }
    return allSaved;
}

// Replaces the current frame by an image opened from the saved path. When no image can be made or
// the replacement is refused, it returns early and leaves the modified flag alone.
void SingleFrameWorkflow::OnSavedAs(ThermoDoc& document, const CString& path)
{
    CPreloadImagePtr image = CPreloadImage::CreateSingleImage(path);
    if (!image)
        return;
    ImageSequence& sequence = document.GetImageSequence();
    if (!sequence.ReplaceImage(document.GetCurrentFrame(), image))
        return;
    if (!sequence.GetChangedIndices().empty())
        document.SelectFrameNoLeave(sequence.GetChangedIndices().front());
    document.SetModifiedFlag(false);
}

} // namespace tessaro
