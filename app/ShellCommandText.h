#pragma once
// The text form of a shell request ("[open("/a/b.irimg")]") that a second start of the program
// hands to the running instance. Arguments are quoted; a quote inside an argument is doubled, so
// every file name, also one holding quotes, brackets or commas, survives the round trip.
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

// Builds "[command("arg1","arg2",...)]".
CString BuildShellCommandText(const CString& command, const std::vector<CString>& arguments);

// Splits one request into its command name and arguments. Blanks are allowed around the brackets,
// parentheses and commas. False (outputs cleared) for text that is not one well-formed request.
bool ParseShellCommandText(const CString& text, CString& command, std::vector<CString>& arguments);

} // namespace tessaro
