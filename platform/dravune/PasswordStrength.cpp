/*
 * Turns the zxcvbn entropy of a password into a number of guesses and compares it with the number
 * a level asks for. Reaching the number exactly is enough.
 */
#include "platform/dravune/PasswordStrength.h"

#include <zxcvbn.h>

#include <cmath>

namespace tessaro {

double RequiredPasswordGuesses(int level)
{
    return std::pow(10.0, level + 4);
}

double EstimatePasswordGuesses(const CString& password, const std::vector<CString>& userWords)
{
    std::vector<const char*> words;
    for (const CString& word : userWords)
        if (!word.IsEmpty())
            words.push_back(word.GetString());
    // ZxcvbnMatch finds the end of the word list by this null pointer, so it must come last, even
    // when there are no words.
    words.push_back(nullptr);
    const double bits = ZxcvbnMatch(password.GetString(), words.data(), nullptr);
    return std::pow(2.0, bits);
}

bool IsPasswordStrongEnough(const CString& password, int level, const std::vector<CString>& userWords,
                            CString* reason)
{
    // Level 6 needs 10^10 guesses, which is about 33.2 bits of entropy.
    if (EstimatePasswordGuesses(password, userWords) >= RequiredPasswordGuesses(level))
        return true;
    if (reason)
        *reason = "The password is too easy to guess. Use a longer password of several unrelated words, "
                  "not your stream ID, stream name or a common word or pattern.";
    return false;
}

} // namespace tessaro
