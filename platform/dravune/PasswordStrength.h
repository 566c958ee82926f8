#pragma once
// PasswordStrength: whether a new password is hard enough to guess, by the zxcvbn estimate
// (dictionary words, names, keyboard patterns, dates and repeats count as easy), with the user's
// own words (user name, stream ID, project name) counted as known to an attacker.
//
// A level L asks for at least 10^(L + 4) guesses: level 6 asks for 10^10, which an online attack
// against a single account cannot try and an offline attack on a slow hash takes years for. Any
// thread.
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

// The guesses level L asks for.
double RequiredPasswordGuesses(int level);
// The estimated number of guesses for the password (2 to the power of the zxcvbn entropy).
double EstimatePasswordGuesses(const CString& password, const std::vector<CString>& userWords);
// True when the password reaches the level; otherwise false and `reason` (when given) says why.
bool IsPasswordStrongEnough(const CString& password, int level, const std::vector<CString>& userWords,
                            CString* reason = nullptr);

} // namespace tessaro
