#pragma once
// Individual frames (kind 0): every image keeps its own analysis collection, stored beside the
// image file; moving to another frame parks the changes of the frame left in that frame (a
// ConnexionMemento in its data slot 1) and loads those of the frame entered.
#include "document/ImageWorkflow.h"

namespace tessaro {

class SingleFrameWorkflow : public ImageWorkflow
{
public:
    int GetKind() const override { return WorkflowKindSingleFrame; }
    bool IsSequence() const override { return false; }
    // Single images and images of an image stream.
    bool AcceptsImage(const CPreloadImage* image) const override;
    void OnContentLoaded(ThermoDoc&) override {}
    void OnContentReset(ThermoDoc&) override {}
    void OnFrameChanged(ThermoDoc& document, CPreloadImage* image, bool notFull) override;
    void OnFrameLeaving(ThermoDoc& document, CPreloadImage* image) override;
    bool IsModified(ThermoDoc& document) override;
    // Asks per frame with pending changes (yes, yes to all, no, no to all, cancel) and writes each
    // frame's collection beside its image. False on cancel or when a frame could not be saved.
    bool SaveModified(ThermoDoc& document, int reserved, bool ask) override;
    void OnSavedAs(ThermoDoc& document, const CString& path) override;

    // Parks the document's changes in the frame when the document is modified.
    static void ParkChanges(ThermoDoc& document, CPreloadImage& image);
    // Writes the frame's pending collection beside its image; false with `error` set on failure.
    static bool SaveFrame(CPreloadImage& image, CString& error);

    // Answers of the per-frame question: 6 yes, 30 yes to all, 7 no, 31 no to all, 2 cancel.
    enum Answer : int
    {
        AnswerYes = 6,
        AnswerNo = 7,
        AnswerCancel = 2,
        AnswerYesToAll = 30,
        AnswerNoToAll = 31,
    };
};

} // namespace tessaro
