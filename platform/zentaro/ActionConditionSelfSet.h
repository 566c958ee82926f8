#pragma once
// ActionConditionSelfSet: a condition set that keeps itself in a keyed-value stream (a project's
// "Conditions\ConditionsList"), creating its conditions through the factory it was given.
//
// The stream holds the keys ActionFunctionSetPlainPersist writes into its block (the same layout,
// limits and all-or-nothing reading); a format error names the stream and the condition.
#include "platform/zentaro/ActionConditionFactory.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"

namespace tessaro {

class IIStream;
class IOStream;

class ActionConditionSelfSet : public ActionConditionSet
{
public:
    static constexpr int Version = ActionFunctionSetPlainPersist::Version;
    static constexpr int MaxDescriptionLength = ActionFunctionSetPlainPersist::MaxDescriptionLength;
    static constexpr const char* StreamName = "Conditions\\ConditionsList";

    // The factory must outlive the set.
    explicit ActionConditionSelfSet(const ActionConditionFactory& factory) : m_factory(factory) {}

    const ActionConditionFactory& GetFactory() const { return m_factory; }
    void Save(IOStream& out) const;
    // Replaces the conditions by those of the stream (see above).
    void Load(IIStream& in);

private:
    const ActionConditionFactory& m_factory;
};

} // namespace tessaro
