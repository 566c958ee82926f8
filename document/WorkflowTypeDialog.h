#pragma once
// WorkflowTypeDialog asks how opened images are analysed: as individual images (workflow kind 0)
// or as a sequence (kind 1). ChooseWorkflowKind decides without asking where the images tell it
// and shows the dialog otherwise. User-interface thread only.
#include "document/ImageWorkflow.h"
#include "platform/framework/KeyedDialog.h"

class QRadioButton;

namespace tessaro {

class WorkflowTypeDialog : public KeyedDialog
{
    Q_OBJECT
public:
    // The choice shows `initialKind` selected (0 individual images, otherwise sequence).
    explicit WorkflowTypeDialog(int initialKind, QWidget* parent = nullptr);

    // The chosen kind: 0 when individual image analysis is selected, else 1.
    int GetKind() const;
    QRadioButton* GetIndividualButton() const { return m_individual; }
    QRadioButton* GetSequenceButton() const { return m_sequence; }

private:
    QRadioButton* m_individual;
    QRadioButton* m_sequence;
};

// Whether the image asks for the sequence workflow (a frame of a sequence file).
bool ImageAsksForSequence(const CPreloadImage& image);
// Whether the image suits individual analysis (a single image file or an image of a stream).
bool ImageSuitsIndividualAnalysis(const CPreloadImage& image);

// The workflow kind of images being opened: 1 when one of them asks for the sequence workflow;
// 0 when every one suits individual analysis or only one image is opened; otherwise the user
// chooses (preset to 1 when none suits individual analysis, else 0). False when the user
// cancels (`kind` then holds the preset).
bool ChooseWorkflowKind(const CPreloadImageList& images, int& kind);

} // namespace tessaro
