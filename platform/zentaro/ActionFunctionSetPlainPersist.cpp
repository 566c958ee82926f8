/*
 * Writes a condition set as keyed blocks and builds it again through the condition factory.
 * LoadConditions reads the version, then has LoadCondition build each condition into a temporary
 * set, and fills the caller's set only at the end. Errors gain context on the way out: the inner
 * handler adds the condition's number, the outer one the source.
 */
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DecoratedActionCondition.h"
#include "platform/zentaro/PlainPersistVersion.h"

#include <optional>

namespace tessaro {

void ActionFunctionSetPlainPersist::Load(IIStream& in)
{
    // LoadConditions expects to be inside the block already, since it also reads keys at the top
    // level of a stream.
    in.EnterBlock();
    LoadConditions(m_set, m_factory, in, GetPersistID());
}

void ActionFunctionSetPlainPersist::SaveConditions(const ActionConditionSet& set, IOStream& out)
{
    out.WriteInt("version", Version);
    for (int i = 0; i < set.Count(); ++i) {
        const ActionCondition& condition = *set.Get(i);
        out.WriteKey("condition");
        out.BeginBlock();
        // The type has to precede the options, because loading creates the condition from it
        // before it can hand the options over.
        out.WriteStr("type", condition.GetTypeId());
        out.WriteStr("name", condition.GetName());
        out.WriteStr("description", condition.GetDescription());
        if (const auto* decorated = dynamic_cast<const DecoratedActionCondition*>(&condition)) {
            out.WriteDbl("onDelay", decorated->GetOnDelay());
            out.WriteDbl("offDelay", decorated->GetOffDelay());
        }
        out.WriteKey("options");
        out.BeginBlock();
        condition.SaveOptions(out);
        out.EndBlock();
        out.EndBlock();
    }
}

namespace {

// Reads one condition block. Name, description and delays are gathered in locals and applied after
// the loop, so they may come before the type; only the options depend on it.
CRefcountPtr<ActionCondition> LoadCondition(const ActionConditionFactory& factory, IIStream& in)
{
    CRefcountPtr<ActionCondition> condition;
    CString name;
    CString description;
    // Optional values tell a missing delay from a stored zero: a delayed condition saved with both
    // delays 0 is still restored as a delayed one.
    std::optional<double> onDelay;
    std::optional<double> offDelay;
    bool options = false;
    CString key;
    in.EnterBlock();
    while (in.ReadKey(key)) {
        if (key == "type") {
            if (condition)
                throw CCustomException("the type is given twice");
            const CString type = in.ReadStr();
            condition = factory.Create(type);
            if (!condition)
                throw CCustomException::Formatted("the condition type '%s' is not known here",
                                                  type.Left(64).GetString());
        } else if (key == "name") {
            name = in.ReadStr();
        } else if (key == "description") {
            description = in.ReadStr();
            if (description.GetLength() > ActionFunctionSetPlainPersist::MaxDescriptionLength)
                throw CCustomException("the description is too long");
        } else if (key == "onDelay") {
            onDelay = in.ReadDbl();
        } else if (key == "offDelay") {
            offDelay = in.ReadDbl();
        } else if (key == "options") {
            if (!condition)
                throw CCustomException("the options come before the type");
            if (options)
                throw CCustomException("the options are given twice");
            in.EnterBlock();
            condition->LoadOptions(in);
            options = true;
        } else {
            // The value must be consumed even if unknown, so that the next ReadKey finds a key.
            in.SkipValue();
        }
    }
    if (!condition)
        throw CCustomException("the condition has no type");
    // A type's defaults need not make a whole condition (a measurement names no source).
    if (!options)
        throw CCustomException("the condition has no options");
    condition->SetName(name);
    condition->SetDescription(description);
    // One delay is enough to wrap the condition, and the other counts as 0: an onDelay of 2.5
    // alone gives the delays 2.5 and 0.
    if (onDelay || offDelay)
        condition = CRefcountPtr<ActionCondition>(
            new DecoratedActionCondition(condition, onDelay.value_or(0.0), offDelay.value_or(0.0)));
    return condition;
}

} // namespace

void ActionFunctionSetPlainPersist::LoadConditions(ActionConditionSet& set,
                                                   const ActionConditionFactory& factory, IIStream& in,
                                                   const CString& source)
{
    // Collects the conditions apart from the caller's set, which stays untouched if anything
    // throws while reading.
    ActionConditionSet loaded;
    bool versionSeen = false;
    CString key;
    try {
        while (in.ReadKey(key)) {
            if (key == "version") {
                ReadPlainPersistVersion(in, Version);
                versionSeen = true;
            } else if (key == "condition") {
                // The version must come before the first condition, so that no condition is read
                // under an unknown layout.
                RequirePlainPersistVersion(versionSeen);
                // Tested before the next condition is read, so an oversized input stops at the
                // limit.
                if (loaded.Count() >= ActionConditionSet::MaxConditions)
                    throw CCustomException::Formatted("more than %d conditions",
                                                      ActionConditionSet::MaxConditions);
                // Covers both the reading and the refusals of Add. With two conditions loaded, a
                // third without a type reports "condition 3: the condition has no type".
                try {
                    loaded.Add(LoadCondition(factory, in));
                } catch (const CException& e) {
                    throw CCustomException::Formatted("condition %d: %s", loaded.Count() + 1,
                                                      e.GetErrorMessage().GetString());
                }
            } else {
                in.SkipValue();
            }
        }
        // Catches input without any condition, where the test in the loop never ran. A version
        // alone is valid and gives an empty set.
        RequirePlainPersistVersion(versionSeen);
    } catch (const CException& e) {
        // Callers see one exception type for a CException raised while reading, with the source in
        // front of the message.
        throw CFormatException(source + CString(": ") + e.GetErrorMessage());
    }
    set.Clear();
    for (int i = 0; i < loaded.Count(); ++i)
        set.Add(CRefcountPtr<ActionCondition>(loaded.Get(i)));
}

} // namespace tessaro
