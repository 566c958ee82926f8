#pragma once
// The editors of the filters' parameters: the dialogs live above the models (objectdialogs/) and
// enter one editor per filter class at start-up, keyed by the class name ("AnaFilterMedian"). A
// filter's Edit, and a creation command that asks first, hand the class's editor the parameter
// value to edit (of the type that class edits: a choice, an action, a structuring element, offset
// parameters); without an editor nothing is edited.
//
// The registry is a KeyedRegistry: an editor registered twice is refused (logged). Editors run on
// the user-interface thread; a dialog runs through ModalRunner, so tests act for the user there.
#include "platform/framework/CString.h"

#include <any>
#include <functional>
#include <vector>

class QRect;
class QWidget;

namespace tessaro {

class FilterOutsideAccess;

// Where and how a filter's parameters are edited.
struct AnaFilterEditContext
{
    QWidget* parent = nullptr;
    const QRect* placement = nullptr; // the area the dialog keeps clear; may be null
    FilterOutsideAccess* access = nullptr;
    bool readOnly = false; // shown, not changed
};

// Edits the value (held in `value`, of the class's type) in a dialog; true when the user confirmed,
// with the new value in `value`.
using AnaFilterEditor = std::function<bool(std::any& value, const AnaFilterEditContext& context)>;

// Enters the editor of the class; false (logged) when the class has one.
bool AddAnaFilterEditor(const CString& className, AnaFilterEditor editor);
// The classes that have an editor, in name order.
std::vector<CString> GetAnaFilterEditorClasses();
// Runs the editor of the class over a boxed value; false when cancelled or the class has none.
bool RunAnaFilterEditor(const CString& className, std::any& value, const AnaFilterEditContext& context);

// Runs the editor of the class over `value`; true (and the edited value) when confirmed.
template <class Value>
bool EditAnaFilterValue(const CString& className, Value& value, const AnaFilterEditContext& context)
{
    std::any boxed = value;
    if (!RunAnaFilterEditor(className, boxed, context))
        return false;
    value = std::any_cast<Value>(boxed);
    return true;
}

} // namespace tessaro
