/*
 * Holds one table from class name to editor function: AddAnaObjectEditor fills it, and
 * RunAnaObjectEditor looks a function up and calls it with the object and a parent window.
 */
#include "analysis/AnaObjectEditors.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectOwner.h"
#include "platform/dravune/KeyedRegistry.h"

namespace tessaro {

namespace {

KeyedRegistry<AnaObjectEditor>& Editors()
{
    static KeyedRegistry<AnaObjectEditor> registry("Analysis object editor");
    return registry;
}

} // namespace

bool GetPropertiesCommand(int command, CString& textKey, CString& defaultText, int& state)
{
    // Any other command leaves the three outputs as they were.
    if (command != AnaCommandProperties)
        return false;
    textKey = CString("S0060");
    defaultText = CString("Properties");
    state = 0;
    return true;
}

bool AddAnaObjectEditor(const CString& className, AnaObjectEditor editor)
{
    return Editors().Add(className, std::move(editor));
}

int RunAnaObjectEditor(const CString& className, AnaObject& object)
{
    // A class without an editor yields an empty function; the 0 answered then differs from
    // AnaEditorAccepted, so it reads as not confirmed.
    const AnaObjectEditor editor = Editors().Find(className);
    if (!editor)
        return 0;
    AnaObjectOwner* owner = object.GetOwner();
    AnaObjectView* view = owner ? owner->GetView() : nullptr;
    // The parent is null when the object has no owner or the owner has no view.
    return editor(object, view ? view->GetWindow() : nullptr);
}

std::vector<CString> GetAnaObjectEditorClasses()
{
    return Editors().GetKeys();
}

} // namespace tessaro
