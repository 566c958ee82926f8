/*
 * Settles whether opened images are analysed one by one or as a sequence. ChooseWorkflowKind first
 * tries to decide from the preload class of the images, and only a mixed or unsuited set leads to
 * the dialog. The dialog is preset with the likelier kind, and its radio buttons give the final
 * answer.
 */
#include "document/WorkflowTypeDialog.h"

#include "platform/framework/ModalRunner.h"

#include "app/SharedHelpers.h"
#include "document/ImageWorkflow.h"
#include "platform/dravune/PEMessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

// A wait cursor while the images are examined, unless error presentation is silenced.
class WaitCursorScope
{
public:
    // The silent state is read once and kept, so that setting and restoring the cursor stay paired
    // even if that state changes in between.
    WaitCursorScope() : m_shown(!PESilent(0, 0))
    {
        if (m_shown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursorScope() { Restore(); }
    // Qt stacks override cursors, so each one set must be restored exactly once. Clearing the flag
    // makes a second call, such as the one from the destructor, do nothing.
    void Restore()
    {
        if (m_shown)
            QApplication::restoreOverrideCursor();
        m_shown = false;
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    bool m_shown;
};

} // namespace

WorkflowTypeDialog::WorkflowTypeDialog(int initialKind, QWidget* parent)
    : KeyedDialog(parent), m_individual(new QRadioButton(
                               TranslateText("TA001945", "Individual image analysis").toQString(), this)),
      m_sequence(new QRadioButton(TranslateText("TA001946", "Sequence analysis").toQString(), this))
{
    setObjectName("WorkflowTypeDialog");
    m_individual->setObjectName("IndividualAnalysis");
    m_sequence->setObjectName("SequenceAnalysis");
    (initialKind == WorkflowKindSingleFrame ? m_individual : m_sequence)->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_individual);
    layout->addWidget(m_sequence);
    layout->addWidget(buttons);
}

int WorkflowTypeDialog::GetKind() const
{
    // Testing one button is enough: radio buttons with the same parent exclude each other, and the
    // constructor checks one of them.
    return m_individual->isChecked() ? WorkflowKindSingleFrame : WorkflowKindSequence;
}

bool ImageAsksForSequence(const CPreloadImage& image)
{
    return image.PreImageClassId() == CPreloadImage::ClassSequence;
}

bool ImageSuitsIndividualAnalysis(const CPreloadImage& image)
{
    return image.PreImageClassId() == CPreloadImage::ClassSingle ||
           image.PreImageClassId() == CPreloadImage::ClassStream;
}

bool ChooseWorkflowKind(const CPreloadImageList& images, int& kind)
{
    WaitCursorScope waitCursor;
    // A null image neither asks for a sequence nor suits individual analysis.
    const auto asks = [](const CPreloadImagePtr& image) { return image && ImageAsksForSequence(*image); };
    const auto suits = [](const CPreloadImagePtr& image) {
        return image && ImageSuitsIndividualAnalysis(*image);
    };
    if (std::any_of(images.begin(), images.end(), asks)) {
        kind = WorkflowKindSequence;
        return true;
    }
    // An empty list also ends here, because all_of is true for no elements. A lone image is taken
    // as individual whatever its class, unless it asked for a sequence above.
    if (images.size() == 1 || std::all_of(images.begin(), images.end(), suits)) {
        kind = WorkflowKindSingleFrame;
        return true;
    }
    // For example, one single image plus one of an unsuited class presets individual analysis,
    // while two unsuited ones preset the sequence.
    kind = std::none_of(images.begin(), images.end(), suits) ? WorkflowKindSequence : WorkflowKindSingleFrame;
    // The wait cursor must go before the modal dialog opens, or it would cover the dialog while
    // the user chooses.
    waitCursor.Restore();
    WorkflowTypeDialog dialog(kind, QApplication::activeWindow());
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    kind = dialog.GetKind();
    return true;
}

} // namespace tessaro
