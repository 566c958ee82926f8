/*
 * Narrows another factory by a list of type ids: both the listing and the creation ask IsLeftOut
 * first, so a hidden type can be neither seen nor made.
 */
#include "platform/zentaro/ActionConditionFactory.h"

#include <algorithm>

namespace tessaro {

ActionFunctionFilteredFactory::ActionFunctionFilteredFactory(const ActionConditionFactory& base,
                                                             const CString& name,
                                                             std::vector<CString> leftOut)
    : m_base(base), m_name(name), m_leftOut(std::move(leftOut))
{}

bool ActionFunctionFilteredFactory::IsLeftOut(const CString& typeId) const
{
    return std::find(m_leftOut.begin(), m_leftOut.end(), typeId) != m_leftOut.end();
}

// Filters a copy of the base's list, and the remaining ids keep their order.
std::vector<CString> ActionFunctionFilteredFactory::GetTypeIds() const
{
    std::vector<CString> ids = m_base.GetTypeIds();
    std::erase_if(ids, [this](const CString& id) { return IsLeftOut(id); });
    return ids;
}

// A left-out type gives null, just like an unknown one.
CRefcountPtr<ActionCondition> ActionFunctionFilteredFactory::Create(const CString& typeId) const
{
    return IsLeftOut(typeId) ? CRefcountPtr<ActionCondition>() : m_base.Create(typeId);
}

} // namespace tessaro
