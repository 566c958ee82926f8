/*
 * Keeps a condition set as one text value in a settings section and reads it back. Both directions
 * share ConditionSetKey and the plain persistence format, so a change to either must be made on
 * both sides.
 */
#include "automation/ConditionSetStorage.h"

#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"

namespace tessaro {

namespace {

CString FormatConditionSet(const ActionConditionSet& set)
{
    COStreamText out;
    out.SetTraits(COStreamText::TraitSingleLine | COStreamText::TraitNoIndent);
    ActionFunctionSetPlainPersist::SaveConditions(set, out);
    return out.GetString();
}

} // namespace

bool WriteConditionSet(const ActionConditionSet& set, SettingsProfile& section)
{
    try {
        // A refused store is turned into an exception, so it ends in the same error box as a
        // failure while the text is being built.
        if (!section.SetString(ConditionSetKey, FormatConditionSet(set)))
            throw CCustomException::Formatted("The settings value '%s' cannot be stored.", ConditionSetKey);
        return true;
    } catch (const CException& error) {
        PEMessageBox(error.GetErrorMessage(), PE_MB_ICONERROR);
        return false;
    }
}

void ReadConditionSet(const SettingsProfile& section, ActionConditionSet& set,
                      const ActionConditionFactory& factory)
{
    const CString text = section.GetString(ConditionSetKey);
    if (text.IsEmpty()) {
        set.Clear();
        return;
    }
    CIStreamText in;
    in.OpenFromString(text, QString::fromUtf8(ConditionSetStreamName));
    // Unlike a failed write, a failed read is not caught here, so the caller has to handle the
    // exception.
    ActionFunctionSetPlainPersist::LoadConditions(set, factory, in, ConditionSetStreamName);
}

} // namespace tessaro
