#pragma once
// Players for the document's questions, run through ModalRunner: the workflow-kind dialog of
// opening several images, and the save question of a frame with changes.
#include "document/SingleFrameWorkflow.h"
#include "document/WorkflowTypeDialog.h"
#include "platform/framework/CString.h"
#include "platform/framework/ModalRunner.h"

#include <QMessageBox>
#include <QRadioButton>

#include <functional>

namespace tessaro::test {

// `answer` gets the kind the dialog proposes and sets the chosen one; false is Cancel.
inline ModalRunner::Player PlayWorkflowKind(std::function<bool(int preset, int& chosen)> answer)
{
    return PlayDialog<WorkflowTypeDialog>([answer = std::move(answer)](WorkflowTypeDialog& dialog) {
        int chosen = dialog.GetKind();
        if (!answer(dialog.GetKind(), chosen))
            return int(QDialog::Rejected);
        (chosen == WorkflowKindSingleFrame ? dialog.GetIndividualButton() : dialog.GetSequenceButton())
            ->setChecked(true);
        return int(QDialog::Accepted);
    });
}

// `answer` gets the question and whether the to-all buttons are offered, and answers a
// SingleFrameWorkflow::Answer (the button of the same name is pressed).
inline ModalRunner::Player PlayFrameQuestion(std::function<int(const CString& question, bool several)> answer)
{
    return PlayDialog<QMessageBox>([answer = std::move(answer)](QMessageBox& box) {
        const bool several = box.button(QMessageBox::YesToAll) != nullptr;
        switch (answer(CString(box.text()), several)) {
        case SingleFrameWorkflow::AnswerYes:
            return int(QMessageBox::Yes);
        case SingleFrameWorkflow::AnswerYesToAll:
            return int(QMessageBox::YesToAll);
        case SingleFrameWorkflow::AnswerNo:
            return int(QMessageBox::No);
        case SingleFrameWorkflow::AnswerNoToAll:
            return int(QMessageBox::NoToAll);
        default:
            return int(QMessageBox::Cancel);
        }
    });
}

} // namespace tessaro::test
