/*
 * Translates between an output rule's stored values and the list entries the property editor
 * shows. Each fill method builds its complete item list, works out the row to select along the
 * way, and hands over the items before the selection that refers to them. The getters undo the
 * display form: a port loses its suffix, a row becomes a panel index, and a condition text counts
 * only if it passes the function name check. Reading the panel back depends on the layout and
 * index kept by the latest panel fill, so that fill has to come first.
 */
#include "devices/ActuatorProps.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/SharedHelpers.h"
#include "automation/ComposingImageRecomposer.h"
#include "document/ThermoDoc.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/DAQDevicePool.h"

namespace tessaro {

namespace {

constexpr const char* NoEntry = "---";

} // namespace

CString ActuatorNameProp::GetValueText() const
{
    return "\"" + GetValue() + "\"";
}

void ActuatorNameProp::SetValueFromEdit(const CString& text)
{
    CString value = text;
    // Trimming comes before the quotes are removed, so outer blanks cannot hide a quote, while
    // blanks inside the quotes stay part of the name.
    value.Trim();
    if (value.GetLength() > 0 && value.Left(1) == "\"")
        value = value.Mid(1);
    // The length is tested again because the text may have been a single quote, which the first
    // test has already used up.
    if (value.GetLength() > 0 && value.Right(1) == "\"")
        value = value.Left(value.GetLength() - 1);
    SetValue(value);
}

ActuatorProps::ActuatorProps()
    : CPropCompositeImpl(CString(), CString()),
      m_outputPort(std::make_shared<CPropStringListImpl>(TranslateText("TA001809", "Output port"),
                                                         TranslateText("TA001810", "DAQ output port."))),
      m_updateCondition(std::make_shared<CPropStringListImpl>(
          TranslateText("TA002812", "Personal update condition"),
          TranslateText("TA002813",
                        "The output will be updated only when this condition is met (in addition to "
                        "the general update condition)."))),
      m_panel(std::make_shared<CPropStringListImpl>(
          TranslateText("TA001811", "Image panel"),
          TranslateText("TA001812", "The output will be updated only when selected image panel is live.")))
{}

void ActuatorProps::FillOutputPorts(int kind, const CString& current, DAQDevicePool* device,
                                    const UsedOutputs& used)
{
    // Row 0 is the empty entry, so a selection of 0 means both "not found yet" inside the loop and
    // "no port" at the end.
    std::vector<CString> items{CString()};
    int selection = 0;
    if (device) {
        const std::vector<CString> ports = device->GetOutputPortNames(kind);
        for (const CString& port : ports) {
            // The size before the push is the row this port is about to get, 1 for the first port.
            // The plain name is compared, before any mark is added to it.
            if (selection == 0 && !current.IsEmpty() && port == current)
                selection = int(items.size());
            items.push_back(FormatOutputPortItem(port, used));
        }
    }
    m_outputPort->SetItems(std::move(items));
    m_outputPort->SetSelection(selection);
}

CString ActuatorProps::GetSelectedOutputPort() const
{
    return StripInUseSuffix(m_outputPort->GetText());
}

void ActuatorProps::FillImagePanels(int panelIndex, const ThermoDoc* document)
{
    ImageRecomposerLayout layout;
    if (document) {
        if (const RealtimeSupply* supply = GetRealtimeSupply(*document))
            if (auto* recomposer =
                    dynamic_cast<ComposingImageRecomposer*>(supply->GetImageRecomposer().Get()))
                recomposer->GetLayout(layout);
    }
    FillImagePanels(panelIndex, layout);
}

void ActuatorProps::FillImagePanels(int panelIndex, const ImageRecomposerLayout& layout)
{
    // Both values are kept because GetSelectedPanelIndex needs them to turn a row back into a
    // panel index.
    m_rememberedPanel = panelIndex;
    m_layout = layout;
    std::vector<CString> items{NoEntry};
    for (std::size_t i = 0; i < m_layout.panels.size(); ++i)
        items.push_back(FormatPanelName(m_layout.panels[i].name, int(i)));
    int selection = 0;
    // Rows are one higher than panel indexes because of the leading entry. With three panels,
    // index 1 selects row 2, index 5 gets an extra row 4, and -1 stays on row 0.
    if (panelIndex >= 0 && panelIndex < int(m_layout.panels.size())) {
        selection = panelIndex + 1;
    } else if (panelIndex != -1) {
        selection = int(items.size());
        items.push_back(FormatPanelName(CString(), panelIndex));
    }
    m_panel->SetItems(std::move(items));
    m_panel->SetSelection(selection);
}

bool ActuatorProps::GetSelectedPanelIndex(int& index) const
{
    const int selection = m_panel->GetSelection();
    if (selection <= 0) {
        index = -1;
        return true;
    }
    if (selection <= int(m_layout.panels.size())) {
        index = selection - 1;
        return true;
    }
    // What remains is the extra row. The remembered index is set even when the result is false, so
    // callers must check the result first.
    index = m_rememberedPanel;
    return m_layout.panels.empty();
}

void FillConditionList(CPropStringListImpl& list, const CString& current,
                       const ActionConditionSet* conditions, bool allowNone)
{
    std::vector<CString> items;
    if (allowNone)
        items.push_back(NoEntry);
    int found = -1;
    for (int i = 0; conditions && i < conditions->Count(); ++i) {
        const ActionCondition* condition = conditions->Get(i);
        if (!condition || condition->IsTriggerOnly())
            continue;
        // Skipped conditions take no row, so the position comes from the items and not from i.
        if (found < 0 && !current.IsEmpty() && IsSameActionFunction(condition->GetName(), current))
            found = int(items.size());
        items.push_back(condition->GetName());
    }
    // Without this entry, row 0 would present the first condition as chosen although the current
    // one was not found. Nothing was found, so the insertion shifts no remembered row.
    if (!allowNone && found < 0)
        items.insert(items.begin(), CString());
    list.SetItems(std::move(items));
    list.SetSelection(found >= 0 ? found : 0);
}

CString GetSelectedConditionName(const CPropStringListImpl& list)
{
    const CString text = list.GetText();
    CString message;
    return CheckFunctionNameSyntax(text, message) ? text : CString();
}

} // namespace tessaro
