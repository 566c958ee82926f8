#pragma once
// Where Python functions come from: a function name is "module.function" (two identifiers) and
// names the function of the module file <scripts folder>/<module>.py. The scripts folder is
// "scripts" in the user's data folder. The module file must be a regular file the user can read,
// checked after following links (no folder, device or FIFO), and it is loaded from that path
// only, never searched on Python's import path: "os.system" names <scripts folder>/os.py, not the
// standard library. The checks here serve the editing pages, activation and every call alike.
#include "platform/framework/CString.h"

#include <QString>

namespace tessaro {

// The scripts folder: "scripts" in the user's data folder (not created).
QString GetPythonScriptsFolder();

// Whether the text is an identifier: ASCII letters, digits and "_", not beginning with a digit.
bool IsPythonIdentifier(const CString& text);

// Splits "module.function" into its parts; false when the name is not two identifiers joined by
// one dot.
bool ParsePythonFunctionName(const CString& name, CString& module, CString& function);

// The resolved path of the module file of a function name in the folder; empty with the reason in
// `message` (naming the path) when the name is malformed or the file is missing, no regular file
// or not readable.
QString ResolvePythonFunctionModule(const CString& functionName, const QString& scriptsFolder,
                                    CString& message);

// The text unchanged when it holds no carriage return or line feed; otherwise the part before the
// first of them followed by " ...".
CString ShortenToFirstLine(const CString& text);

} // namespace tessaro
