/*
 * Keeps one process-wide table from filter class name to editor function, and runs the editor
 * found there over a boxed value.
 */
#include "filters/AnaFilterEditors.h"

#include "platform/dravune/KeyedRegistry.h"

namespace tessaro {

namespace {

KeyedRegistry<AnaFilterEditor>& Editors()
{
    // Built on the first call, so editors can already be added during static initialisation.
    static KeyedRegistry<AnaFilterEditor> registry("Filter editor");
    return registry;
}

} // namespace

bool AddAnaFilterEditor(const CString& className, AnaFilterEditor editor)
{
    return Editors().Add(className, std::move(editor));
}

std::vector<CString> GetAnaFilterEditorClasses()
{
    return Editors().GetKeys();
}

bool RunAnaFilterEditor(const CString& className, std::any& value, const AnaFilterEditContext& context)
{
    const AnaFilterEditor editor = Editors().Find(className);
    return editor && editor(value, context);
}

} // namespace tessaro
