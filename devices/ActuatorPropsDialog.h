#pragma once
// ActuatorPropsDialog: the property dialog of one output rule. It shows the rule's property
// composite (Actuator::CreateProps) under the kind's name as caption; OK builds a new rule from the
// edited properties (Actuator::ApplyProps). A refused input keeps the dialog open: the reason, when
// there is one, is shown in a warning box and the offending property gets the focus. GetResult is
// the new rule once OK closed the dialog (null otherwise); the edited rule is never changed.
//
// User-interface thread only.
#include "devices/Actuator.h"
#include "platform/ostrel/CDialogPropertyInspector.h"

#include <functional>
#include <memory>

namespace tessaro {

class ActionFunctionSurrounding;
class ActuatorProps;

class ActuatorPropsDialog final : public CDialogPropertyInspector
{
    Q_OBJECT
public:
    // Shows a refusal's reason; empty: a warning message box.
    using ShowWarning = std::function<void(const CString& text)>;

    ActuatorPropsDialog(const ActuatorPtr& actuator, std::shared_ptr<ActuatorProps> props,
                        ActionFunctionSurrounding* surrounding, QWidget* parent,
                        ShowWarning showWarning = {});
    ~ActuatorPropsDialog() override;

    const ActuatorPtr& GetResult() const { return m_result; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    ActuatorPtr m_actuator;
    std::shared_ptr<ActuatorProps> m_props;
    ActionFunctionSurrounding* m_surrounding;
    ShowWarning m_showWarning;
    ActuatorPtr m_result;
};

} // namespace tessaro
