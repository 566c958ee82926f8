/*
 * Passes saving and loading on to ActionFunctionSetPlainPersist; loading also hands over the
 * factory and the stream name.
 */
#include "platform/zentaro/ActionConditionSelfSet.h"

#include "platform/zentaro/ActionFunctionSetPlainPersist.h"

namespace tessaro {

void ActionConditionSelfSet::Save(IOStream& out) const
{
    ActionFunctionSetPlainPersist::SaveConditions(*this, out);
}

void ActionConditionSelfSet::Load(IIStream& in)
{
    ActionFunctionSetPlainPersist::LoadConditions(*this, m_factory, in, StreamName);
}

} // namespace tessaro
