#pragma once
// Path-name helpers of the recording names: splitting a path, making outside text one safe file
// name, making a tagged sub-path safe below a storage folder, and escaping text for a regular
// expression.
//
// Both '/' and '\' separate path components in the texts these functions read (recording patterns
// and stored locations may come from settings written on another system); '/' is what they write.
#include "platform/framework/CString.h"

namespace tessaro {

// The longest file name (one path component) in bytes.
inline constexpr int kMaxFileNameBytes = 255;

// True for '/' and '\'.
bool IsPathSeparator(char ch);

// Splits the path at its last separator into the folder (without that separator) and the name.
// A path without separator gives an empty folder and the whole path as name.
void SplitPath(const CString& path, CString& folder, CString& name);

// The path with a trailing '/' added when it does not end with a separator; empty stays empty.
CString AddSlash(const CString& path);

// The text as one safe path component: separators and control characters (bytes below 0x20 and
// 0x7F) are replaced by `replacement` (itself made safe the same way), blanks at both ends are
// removed, the names "." and ".." become empty, and the result is cut to kMaxFileNameBytes bytes
// without splitting a UTF-8 sequence.
CString MakeCorrectFileName(const CString& name, const char* replacement = "");

// The text cut to at most `bytes` bytes without splitting a UTF-8 sequence.
CString CutUtf8Text(const CString& text, int bytes);

// A relative sub-path made of safe components: the text is split at every separator, each
// component made safe (MakeCorrectFileName with an empty replacement) and the components that
// are left empty dropped; the rest is joined with '/'. The result never starts with a separator
// and never holds "." or "..", so appended to a folder it stays inside that folder.
CString MakeCorrectSubPathName(const CString& subPath);

// A folder path as written: '\' become '/', repeated separators become one, and a trailing
// separator is removed (the root "/" stays).
CString MakeCorrectPathName(const CString& path);

// The text with every character that has a meaning in a regular expression escaped.
CString RegExScreen(const CString& text);

// The user's documents folder followed by '/' and the sub-folder (MakeCorrectFileName applied);
// the home folder stands in when the system names no documents folder. Not created.
CString GetMyDocumentsFolder(const CString& subFolder);

} // namespace tessaro
