#pragma once
// ActuatorProps: the property composite that edits the fields every output rule has (Actuator.h):
// its output port, its personal update condition and its image panel, each a list property. The
// derived props of each kind add their own properties and decide the visible order.
//
// - Output ports (FillOutputPorts): an empty entry, then every port of the kind the DAQ device
//   lists, marked " (in use)" when another rule uses it; the rule's port is selected (else the
//   empty entry). GetSelectedOutputPort strips the mark; the empty entry gives no port.
// - Image panels (FillImagePanels): "---", then every panel of the live document's image
//   composition; a panel index beyond the layout gets an extra entry of its own, which applies
//   only while there is no composition (the panel is gone otherwise).
// - Conditions (FillConditionList): the lasting conditions of the session's set in set order,
//   with "---" first when no condition is allowed.
//
// ActuatorNameProp shows a rule's name in double quotes; an edit is trimmed and loses one
// leading and one trailing quote.
//
// User-interface thread only.
#include "automation/ImageRecomposerLayout.h"
#include "devices/Actuator.h"
#include "platform/dravune/Prop.h"

#include <memory>

namespace tessaro {

class ActionConditionSet;
class DAQDevicePool;
class ThermoDoc;

class ActuatorNameProp final : public CPropStringImpl
{
public:
    using CPropStringImpl::CPropStringImpl;
    CString GetValueText() const override;
    void SetValueFromEdit(const CString& text) override;
};

class ActuatorProps : public CPropCompositeImpl
{
public:
    ActuatorProps();

    const std::shared_ptr<CPropStringListImpl>& GetOutputPortProp() const { return m_outputPort; }
    const std::shared_ptr<CPropStringListImpl>& GetUpdateConditionProp() const { return m_updateCondition; }
    const std::shared_ptr<CPropStringListImpl>& GetPanelProp() const { return m_panel; }

    // `kind`: DAQDevicePool::PortDigital or PortAnalog. The device may be null (no ports).
    void FillOutputPorts(int kind, const CString& current, DAQDevicePool* device, const UsedOutputs& used);
    CString GetSelectedOutputPort() const;
    // The layout is that of the document's live image composition (none: no document, no live
    // supply or no composition).
    void FillImagePanels(int panelIndex, const ThermoDoc* document);
    // As above with the layout given (tests, and the document case above).
    void FillImagePanels(int panelIndex, const ImageRecomposerLayout& layout);
    // False when the extra entry of a vanished panel is selected while a composition exists.
    bool GetSelectedPanelIndex(int& index) const;

private:
    std::shared_ptr<CPropStringListImpl> m_outputPort;
    std::shared_ptr<CPropStringListImpl> m_updateCondition;
    std::shared_ptr<CPropStringListImpl> m_panel;
    ImageRecomposerLayout m_layout;
    int m_rememberedPanel = -1;
};

// Fills the list with the lasting conditions of the set (null: none) and selects `current`.
void FillConditionList(CPropStringListImpl& list, const CString& current,
                       const ActionConditionSet* conditions, bool allowNone);
// The selected condition when it is a valid function name, else empty ("---" gives none).
CString GetSelectedConditionName(const CPropStringListImpl& list);

} // namespace tessaro
