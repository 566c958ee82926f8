#pragma once
// The editors of the analysis objects: the dialogs that edit an object's properties live above the
// models (objectdialogs/) and enter one editor per object class here at start-up, keyed by the
// class name ("DrawBoxObj"). An object's Properties command runs the editor of its class; without
// one (a program or test that does not link the dialogs) the command does nothing.
//
// The registry is a KeyedRegistry: an editor registered twice is refused (logged). Editors run
// on the user-interface thread; a dialog runs through ModalRunner, so tests act for the user there.
#include "platform/framework/CString.h"

#include <functional>
#include <vector>

class QWidget;

namespace tessaro {

class AnaObject;

// The result of an editor whose dialog was confirmed (the value of QDialog::Accepted).
inline constexpr int AnaEditorAccepted = 1;

// Edits the object in a dialog over `parent`; answers AnaEditorAccepted when the user confirmed.
using AnaObjectEditor = std::function<int(AnaObject& object, QWidget* parent)>;

// The Properties command of the objects edited in a dialog.
inline constexpr int AnaCommandProperties = 1015;
// The menu entry of the Properties command ("Properties", enabled); false for any other command.
bool GetPropertiesCommand(int command, CString& textKey, CString& defaultText, int& state);

// Enters the editor of the class; false (logged) when the class has one.
bool AddAnaObjectEditor(const CString& className, AnaObjectEditor editor);
// Runs the editor of the class over the object's view window; 0 when the class has no editor.
int RunAnaObjectEditor(const CString& className, AnaObject& object);
// The classes that have an editor, in name order.
std::vector<CString> GetAnaObjectEditorClasses();

} // namespace tessaro
