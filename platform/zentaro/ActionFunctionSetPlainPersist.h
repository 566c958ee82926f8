#pragma once
// ActionFunctionSetPlainPersist: a condition set stored as one persistent object (a project's
// "Conditions" value, through ReadProfileObject / WriteProfileObject_Throw): the conditions with
// the functions they use, created again through the given condition factory.
//
// Layout (the keys of the object's block, version 1; ActionConditionSelfSet writes the same keys
// into its stream):
//   version i 1
//   condition {                    one per condition, in set order
//       type s "<type id>"          first
//       name s "<name>"
//       description s "<text>"
//       onDelay d <seconds>         both only for a delayed condition
//       offDelay d <seconds>
//       options { ... }             the type's options, after the type; always present
//   }
// The stored set is outside input: reading refuses a missing or newer version, more than
// ActionConditionSet::MaxConditions conditions, a description longer than MaxDescriptionLength, a
// type the factory does not create (naming it), a record out of order and whatever the set's Add
// refuses (bad or duplicate names, combinations reaching themselves), with a CFormatException
// naming the source and the condition. The conditions are read into a new set and replace the
// set's only when all of them were read: on failure the set is unchanged. Unknown keys are skipped.
#include "platform/dravune/IPersistent.h"
#include "platform/zentaro/ActionConditionFactory.h"
#include "platform/zentaro/ActionConditionSet.h"

namespace tessaro {

class ActionFunctionSetPlainPersist final : public IPersistent
{
public:
    static constexpr int Version = 1;
    static constexpr int MaxDescriptionLength = 1024;
    static constexpr const char* PersistId = "ActionFunctionSet";

    // The set and the factory must outlive the object.
    ActionFunctionSetPlainPersist(ActionConditionSet& set, const ActionConditionFactory& factory)
        : m_set(set), m_factory(factory)
    {}

    CString GetPersistID() const override { return PersistId; }
    // Reads the object's block into the set (see above).
    void Load(IIStream& in) override;

    // Writes the set's conditions as the keys of the current block.
    static void SaveConditions(const ActionConditionSet& set, IOStream& out);
    // Replaces the set's conditions by those the keys of the current block (or of the whole input,
    // at the top level) describe; `source` begins the message of a format error.
    static void LoadConditions(ActionConditionSet& set, const ActionConditionFactory& factory, IIStream& in,
                               const CString& source);

protected:
    void SaveImpl(IOStream& out) const override { SaveConditions(m_set, out); }
    bool LoadImpl(IIStream&, const CString&) override { return false; }

private:
    ActionConditionSet& m_set;
    const ActionConditionFactory& m_factory;
};

} // namespace tessaro
