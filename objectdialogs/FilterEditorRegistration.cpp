// Enters the editors of the filters' parameters at start-up: each runs its class's dialog through
// ModalRunner and hands the edited value back.
#include "filters/AnaFilterEditors.h"
#include "filters/AnaFilterTempOffset.h"
#include "filters/StructItem.h"
#include "objectdialogs/CDialogFilterAverage.h"
#include "objectdialogs/CDialogFilterMemory.h"
#include "objectdialogs/CDialogMedianFilter.h"
#include "objectdialogs/CDialogStructItem.h"
#include "objectdialogs/FilterTempOffsetDialog.h"
#include "platform/framework/ModalRunner.h"

namespace tessaro {

namespace {

// A choice among radio buttons (an int: the selected row, -1 for none).
template <class Dialog>
bool EditChoice(std::any& value, const AnaFilterEditContext& context)
{
    int& selection = std::any_cast<int&>(value);
    Dialog dialog(context.parent);
    dialog.SetSelection(selection);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    selection = dialog.GetSelection();
    return true;
}

// The memory filter's action (an int; kept when no button is selected).
bool EditMemoryAction(std::any& value, const AnaFilterEditContext& context)
{
    int& action = std::any_cast<int&>(value);
    CDialogFilterMemory dialog(context.parent);
    dialog.SetAction(action);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    dialog.GetAction(action);
    return true;
}

// The structuring element of dilation and erosion.
bool EditStructItem(std::any& value, const AnaFilterEditContext& context)
{
    StructItem& element = std::any_cast<StructItem&>(value);
    CDialogStructItem dialog(context.parent);
    dialog.SetItem(element);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    element = dialog.GetItem();
    return true;
}

// The parameters of a temperature offset; `mainOffset` for the image's own offset.
AnaFilterEditor TempOffsetEditor(bool mainOffset)
{
    return [mainOffset](std::any& value, const AnaFilterEditContext& context) {
        TempOffsetParams& params = std::any_cast<TempOffsetParams&>(value);
        FilterTempOffsetDialog dialog(params, mainOffset, context.readOnly, context.access, context.parent);
        dialog.SetPlacement(context.placement);
        if (ModalRunner::Run(dialog) != QDialog::Accepted)
            return false;
        dialog.GetParams(params);
        return true;
    };
}

const bool kEditorsRegistered = [] {
    AddAnaFilterEditor("AnaFilterAverage", &EditChoice<CDialogFilterAverage>);
    AddAnaFilterEditor("AnaFilterMedian", &EditChoice<CDialogMedianFilter>);
    AddAnaFilterEditor("AnaFilterMemory", &EditMemoryAction);
    AddAnaFilterEditor("AnaFilterMorphology", &EditStructItem);
    AddAnaFilterEditor("AnaFilterTempOffset", TempOffsetEditor(false));
    AddAnaFilterEditor("AnaFilterTempOffsetConst", TempOffsetEditor(true));
    return true;
}();

} // namespace

} // namespace tessaro
