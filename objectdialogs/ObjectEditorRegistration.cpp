// Enters the editors of the analysis objects at start-up: each runs its class's dialog through
// ModalRunner over the object's view window and answers the dialog's result.
#include "analysis/AnaLabelObj.h"
#include "analysis/AnaObjectEditors.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnaReferenceTempObj.h"
#include "analysis/AnaRulerObj.h"
#include "analysis/DrawArrowObj.h"
#include "analysis/DrawBoxObj.h"
#include "app/SharedHelpers.h"
#include "objectdialogs/CDialogArrowObj.h"
#include "objectdialogs/CDialogBoxObj.h"
#include "objectdialogs/CDialogReferenceTemperature.h"
#include "objectdialogs/CDialogRulerObj.h"
#include "objectdialogs/LabelObjectDialog.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CReferenceTemperature.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/ostrel/CDialogEnter.h"

namespace tessaro {

namespace {

// An editor whose dialog edits the object itself: Dialog(Object&, QWidget* parent).
template <class Dialog, class Object>
AnaObjectEditor EditorOf()
{
    return [](AnaObject& object, QWidget* parent) {
        Dialog dialog(static_cast<Object&>(object), parent);
        return ModalRunner::Run(dialog);
    };
}

// The reference temperature is edited on a copy that is set when confirmed; switching the
// reference off there removes the object, so nothing of it is used afterwards.
int EditReferenceTemperature(AnaObject& object, QWidget* parent)
{
    AnaObjectOwner* owner = object.GetOwner();
    if (!owner)
        return 0;
    const CReferenceTemperature* current = owner->GetReferenceTemperature();
    CReferenceTemperature copy = current ? *current : CReferenceTemperature();
    int result = 0;
    {
        CDialogReferenceTemperature dialog(copy, parent);
        result = ModalRunner::Run(dialog);
    }
    if (result == QDialog::Accepted)
        owner->SetReferenceTemperature(copy);
    return result;
}

// From absolute zero of the image library's base unit up to a million kelvin, in the display unit.
void SetTemperatureRange(CDialogEnter& dialog)
{
    const TempUnitConv& units = TempUnitConv::Instance();
    dialog.SetFloatRange(units.ToDisplay(TempUnitConv::KelvinToInternal(0.0)),
                         units.ToDisplay(TempUnitConv::KelvinToInternal(1000000.0)), units.GetPrecision(),
                         -1);
}

// The spot's "Temperature" command: the temperature the spot should show.
int EditSpotTemperature(AnaObject& object, QWidget* parent)
{
    auto& point = static_cast<AnaPointObj&>(object);
    const CString caption = GetAnaObjectTitle(TranslateText("ID008", "Temperature"), &point);
    CDialogEnter dialog(parent, caption, point.GetTemperatureEntry(), false, false);
    dialog.SetCheck(CDialogEnter::CheckFloat);
    SetTemperatureRange(dialog);
    dialog.SetErrorMessage(TranslateText("S0050", "Please, enter a correct temperature value."));
    const int result = ModalRunner::Run(dialog);
    if (result == QDialog::Accepted)
        point.ApplyEnteredTemperature(dialog.InputAsFloat());
    return result;
}

// The profile's "Threshold" command: a temperature or signal value, or nothing to clear it.
int EditProfileThreshold(AnaObject& object, QWidget* parent)
{
    auto& profile = static_cast<AnaProfObj&>(object);
    CDialogEnter dialog(parent, TranslateText("TA002642", "Threshold"), profile.GetThresholdEntry(), false,
                        false);
    dialog.SetSizeMultiplier(0.75, 1.0);
    dialog.SetCheck(CDialogEnter::CheckFloatOrEmpty);
    if (profile.IsThresholdTemperature())
        SetTemperatureRange(dialog);
    else
        dialog.SetFloatRange(-1.0e9, 1.0e9, -1, -1);
    const int result = ModalRunner::Run(dialog);
    if (result == QDialog::Accepted)
        profile.ApplyEnteredThreshold(dialog.GetText(), dialog.InputAsFloat());
    return result;
}

const bool kEditorsRegistered = [] {
    AddAnaObjectEditor("AnaLabelObj", EditorOf<LabelObjectDialog, AnaLabelObj>());
    AddAnaObjectEditor("AnaPointObj", &EditSpotTemperature);
    AddAnaObjectEditor("AnaProfObj", &EditProfileThreshold);
    AddAnaObjectEditor("AnaReferenceTempObj", &EditReferenceTemperature);
    AddAnaObjectEditor("AnaRulerObj", EditorOf<CDialogRulerObj, AnaRulerObj>());
    AddAnaObjectEditor("DrawArrowObj", EditorOf<CDialogArrowObj, DrawArrowObj>());
    AddAnaObjectEditor("DrawBoxObj", EditorOf<CDialogBoxObj, DrawBoxObj>());
    return true;
}();

} // namespace

} // namespace tessaro
