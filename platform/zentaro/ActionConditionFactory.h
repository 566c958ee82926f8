#pragma once
// ActionConditionFactory: creates conditions by type id ("temperature", "time_pulse", "combo",
// "image_header", ...). The real-time library's factory (RealtimeFactory::GetActionConditionFactory)
// holds every registered type; ActionFunctionFilteredFactory shows a factory without some types
// (a place that has no probed image leaves out "temperature").
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionCondition.h"

#include <functional>
#include <vector>

namespace tessaro {

using ActionConditionCreator = std::function<CRefcountPtr<ActionCondition>()>;

class ActionConditionFactory
{
public:
    virtual ~ActionConditionFactory() = default;
    // The type ids it creates, in registration order.
    virtual std::vector<CString> GetTypeIds() const = 0;
    // A new condition of the type, unnamed; null for a type it does not create.
    virtual CRefcountPtr<ActionCondition> Create(const CString& typeId) const = 0;
};

class ActionFunctionFilteredFactory final : public ActionConditionFactory
{
public:
    // `name` labels the filtered factory (for messages); the base must outlive it.
    ActionFunctionFilteredFactory(const ActionConditionFactory& base, const CString& name,
                                  std::vector<CString> leftOut);

    const CString& GetName() const { return m_name; }
    std::vector<CString> GetTypeIds() const override;
    CRefcountPtr<ActionCondition> Create(const CString& typeId) const override;

private:
    bool IsLeftOut(const CString& typeId) const;

    const ActionConditionFactory& m_base;
    CString m_name;
    std::vector<CString> m_leftOut;
};

} // namespace tessaro
