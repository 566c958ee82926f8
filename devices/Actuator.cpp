/*
 * Keeps automation's output rules as an ordered list, stores them, and decides per frame whether a
 * rule may update. Loading walks the keys of a block: the general condition is taken directly,
 * while another key is looked up in the maker registry and the new rule reads its own block.
 * SaveToText and LoadFromText wrap that same block in a one-line text under ListKey. The condition
 * and panel checks keep no state of their own between frames.
 */
#include "devices/Actuator.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionFunction.h"

#include <utility>

namespace tessaro {

// ---- Actuator -------------------------------------------------------------------------------------

void Actuator::Reset()
{
    m_outputPort.Empty();
    m_updateCondition.Empty();
    // With -1 IsActuatorPanelLive lets the rule through on every frame.
    m_panelIndex = -1;
}

bool Actuator::UsesActionFunction(const CString&) const
{
    return false;
}

void Actuator::RenameActionFunction(const CString&, const CString&) {}

CString Actuator::ReadBoundedText(IIStream& in, const char* what)
{
    CString text = in.ReadStr();
    // The length is checked after the read; a text of exactly MaxTextLength characters still
    // passes.
    in.Check(text.GetLength() <= MaxTextLength, what);
    return text;
}

bool Actuator::LoadBaseField(const CString& key, IIStream& in)
{
    if (key == OutputPortKey)
        m_outputPort = in.ReadStr();
    else if (key == UpdateConditionKey)
        m_updateCondition = in.ReadStr();
    else if (key == PanelIndexKey)
        m_panelIndex = in.ReadInt();
    else
        return false;
    return true;
}

KeyedRegistry<ActuatorMaker>& ActuatorKinds()
{
    // A function-local static is built on first use, so kinds can register from static
    // initialisers whatever the order in which those run.
    static KeyedRegistry<ActuatorMaker> registry("Actuator kind");
    return registry;
}

ActuatorPtr CreateActuator(const CString& typeName)
{
    const ActuatorMaker maker = ActuatorKinds().Find(typeName);
    return maker ? maker() : nullptr;
}

// ---- ActuatorSet ----------------------------------------------------------------------------------

ActuatorSet::ActuatorSet() : m_alterOutputsCondition(ActionCondition::ConstTrueConditionName) {}

Actuator* ActuatorSet::Get(int index) const
{
    return index >= 0 && index < Count() ? m_actuators[std::size_t(index)].Get() : nullptr;
}

void ActuatorSet::Append(const ActuatorPtr& actuator)
{
    m_actuators.push_back(actuator);
}

void ActuatorSet::Remove(int index)
{
    if (index >= 0 && index < Count())
        m_actuators.erase(m_actuators.begin() + index);
}

void ActuatorSet::Replace(int index, const ActuatorPtr& actuator)
{
    // The list only gives up its own reference to the old rule, so anyone else holding one keeps a
    // valid object.
    if (index >= 0 && index < Count())
        m_actuators[std::size_t(index)] = actuator;
}

void ActuatorSet::Swap(int first, int second)
{
    if (first < 0 || second < 0 || first >= Count() || second >= Count())
        return;
    std::swap(m_actuators[std::size_t(first)], m_actuators[std::size_t(second)]);
}

void ActuatorSet::Clear()
{
    m_actuators.clear();
    m_alterOutputsCondition = ActionCondition::ConstTrueConditionName;
}

bool ActuatorSet::HasOutputs() const
{
    for (const ActuatorPtr& actuator : m_actuators)
        if (actuator && !actuator->GetOutputPort().IsEmpty())
            return true;
    return false;
}

bool ActuatorSet::IsAlterOutputsConditionMet(const NorvalyAutomationState* states) const
{
    return IsActuatorConditionMet(m_alterOutputsCondition, states);
}

void ActuatorSet::Save(IOStream& out) const
{
    out.BeginBlock();
    for (const ActuatorPtr& actuator : m_actuators) {
        // The type name is the record's key, and Load uses it to pick the maker; renaming a kind
        // would make stored rules of that kind unknown and skipped.
        out.WriteKey(actuator->GetTypeName());
        actuator->Save(out);
    }
    out.WriteStr(AlterOutputsConditionKey, m_alterOutputsCondition);
    out.EndBlock();
}

void ActuatorSet::Load(IIStream& in)
{
    // Starting from a cleared set also means that a block without a general condition record ends
    // up with the constant-true condition.
    Clear();
    try {
        in.EnterBlock();
        CString key;
        while (in.ReadKey(key)) {
            // Tested before the registry lookup, so the record is accepted at any position in the
            // block and its key is not available as a type name.
            if (key == AlterOutputsConditionKey) {
                m_alterOutputsCondition = in.ReadStr();
                continue;
            }
            // The qualification is needed: the member CreateActuator, which takes no argument,
            // hides the free function here.
            ActuatorPtr actuator = tessaro::CreateActuator(key);
            if (!actuator) {
                // The value has to be consumed, or the next ReadKey would start inside it.
                in.SkipValue();
                continue;
            }
            // Checked before the append, so 1000 rules load and the next known one fails; skipped
            // records do not count.
            in.Check(Count() < MaxActuators, "too many output rules");
            actuator->Load(in);
            m_actuators.push_back(std::move(actuator));
        }
    } catch (...) {
        Clear();
        throw;
    }
}

CString ActuatorSet::SaveToText() const
{
    COStreamText out;
    // Single-line form lets the whole block be kept as one value of a project section.
    out.SetTraits(COStreamText::TraitSingleLine | COStreamText::TraitNoIndent);
    out.WriteKey(ListKey);
    Save(out);
    return out.GetString();
}

void ActuatorSet::LoadFromText(const SettingsProfile& section)
{
    const CString text = section.GetString(ListKey, CString());
    if (text.IsEmpty()) {
        Clear();
        return;
    }
    // The section and key serve only as the source name in error messages.
    LoadFromText(text, GetProfileSection() + "\\" + ListKey);
}

void ActuatorSet::LoadFromText(const CString& text, const CString& sourceName)
{
    Clear();
    if (text.IsEmpty())
        return;
    CIStreamText in;
    try {
        in.OpenFromString(text, sourceName.toQString());
        CString key;
        // ReadKey must consume the list key first, which leaves the block as the pending value
        // that Load expects.
        in.Check(in.ReadKey(key) && key == ListKey, "no output rule list");
        Load(in);
    } catch (...) {
        Clear();
        throw;
    }
}

// ---- Per-frame checks and list texts --------------------------------------------------------------

bool IsActuatorConditionMet(const CString& condition, const NorvalyAutomationState* states)
{
    if (condition.IsEmpty())
        return true;
    // The constant conditions are answered by the engine without being held in the frame's states.
    if (IsConstCondition(condition))
        return IsSameActionFunction(condition, ActionCondition::ConstTrueConditionName);
    // Only named, non-constant conditions get here. As constants are answered earlier, a set left
    // at its default condition passes even when the frame carries no states.
    if (!states)
        return false;
    const std::optional<int> state = states->FindConditionState(condition);
    return state && *state == 1;
}

bool IsActuatorPanelLive(int panelIndex, CThermo& frame)
{
    // Answered before a CompositeThermo is built, so a rule without a panel does not depend on the
    // frame's composition.
    if (panelIndex == -1)
        return true;
    return CompositeThermo(frame).IsImageSourceLive(panelIndex);
}

namespace {

CString InUseSuffix()
{
    return " (" + TranslateText("TA002201", "in use") + ")";
}

} // namespace

CString FormatOutputPortItem(const CString& port, const UsedOutputs& used)
{
    if (used.count(port))
        return port + InUseSuffix();
    return port;
}

CString StripInUseSuffix(const CString& text)
{
    // The suffix is built by the same function that FormatOutputPortItem uses, so both agree while
    // the translation stays the same. With the English text it has 9 characters: "DO1 (in use)"
    // has 12, and the first 3, "DO1", are returned. Text without the suffix comes back unchanged.
    const CString suffix = InUseSuffix();
    if (text.GetLength() >= suffix.GetLength() && text.Right(suffix.GetLength()) == suffix)
        return text.Left(text.GetLength() - suffix.GetLength());
    return text;
}

CString FormatUpdateStatus(int status)
{
    switch (status) {
    case 0:
        return TranslateText("OS032", "No");
    case 1:
        return TranslateText("OS029", "Yes");
    case 2:
        return TranslateText("TA002814", "Partial");
    default:
        return "---";
    }
}

} // namespace tessaro
