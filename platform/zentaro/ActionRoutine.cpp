/*
 * Supplies the defaults for a routine without an options page and stores the trigger condition's
 * name, the one key the base class handles.
 */
#include "platform/zentaro/ActionRoutine.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionFunction.h"

namespace tessaro {

QWidget* ActionRoutine::CreateOptionsDialog(QWidget*, const ActionConstIO&)
{
    return nullptr;
}

bool ActionRoutine::ValidateOptions(QWidget*)
{
    return true;
}

void ActionRoutine::SaveImpl(IOStream& out) const
{
    out.WriteStr("trigger", TriggerCondition());
}

void ActionRoutine::BeforeLoadImpl(IIStream&)
{
    // A record without the key then leaves an empty trigger, not the earlier one.
    SetTriggerCondition(CString());
}

bool ActionRoutine::LoadImpl(IIStream& in, const CString& key)
{
    if (key != "trigger")
        return false;
    const CString trigger = in.ReadStr();
    // A name of exactly MaxFunctionNameLength passes; a longer one throws before the trigger is
    // set.
    if (trigger.GetLength() > MaxFunctionNameLength)
        throw CCustomException("the trigger condition's name is too long");
    SetTriggerCondition(trigger);
    return true;
}

} // namespace tessaro
