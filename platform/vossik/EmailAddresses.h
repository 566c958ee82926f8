#pragma once
// The recipient lists of alarm e-mails: addresses "local@domain" separated by "," or ";" (blanks
// around them are ignored). The local part is made of letters, digits and
// !#$%&'*+-/=?^_`{|}~ with single dots between them (at most 64 characters); the domain is one or
// more labels of letters, digits and inner hyphens separated by dots (each label at most 63
// characters, the address at most 254). Quoted local parts, comments, display names and address
// literals are not accepted, so that an accepted address can go into a mail header and an SMTP
// command as it is.
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

// True when the text is a list of one or more addresses of the form above.
bool IsValidEmailAddresses(const CString& text);
// True when the text is one address of the form above.
bool IsValidEmailAddress(const CString& text);
// The list's addresses in order (empty entries dropped); no check of their form.
std::vector<CString> SplitEmailAddresses(const CString& text);

} // namespace tessaro
