#pragma once
// ActionConditionSelfSet: a condition set that keeps itself in a keyed-value stream (a project's
// "Conditions\ConditionsList"), creating its conditions through the factory it was given.
//
// Stream layout (version 1):
//   version i 1
//   condition {                    one per condition, in set order
//       type s "<type id>"          first
//       name s "<name>"
//       description s "<text>"
//       onDelay d <seconds>         both only for a delayed condition
//       offDelay d <seconds>
//       options { ... }             the type's options, after the type; always present
//   }
// The stream is outside input: Load refuses a missing or newer version, more than MaxConditions
// conditions, a description longer than MaxDescriptionLength, a type the factory does not create,
// a record out of order and whatever the set's Add refuses (bad or duplicate names, combinations
// reaching themselves), with a CFormatException naming the stream and the condition; the set is
// then unchanged. Unknown keys are skipped.
#include "platform/zentaro/ActionConditionFactory.h"
#include "platform/zentaro/ActionConditionSet.h"

namespace tessaro {

class IIStream;
class IOStream;

class ActionConditionSelfSet : public ActionConditionSet
{
public:
    static constexpr int Version = 1;
    static constexpr int MaxDescriptionLength = 1024;
    static constexpr const char* StreamName = "Conditions\\ConditionsList";

    // The factory must outlive the set.
    explicit ActionConditionSelfSet(const ActionConditionFactory& factory) : m_factory(factory) {}

    const ActionConditionFactory& GetFactory() const { return m_factory; }
    void Save(IOStream& out) const;
    // Replaces the conditions by those of the stream (see above).
    void Load(IIStream& in);

private:
    CRefcountPtr<ActionCondition> LoadCondition(IIStream& in) const;

    const ActionConditionFactory& m_factory;
};

} // namespace tessaro
