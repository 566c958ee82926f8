#pragma once
// Sets the environment's locale (LC_ALL), which the numbers written under CDecimalByLocale(true)
// follow, for the scope's life; the previous value comes back afterwards.
#include <cstdlib>
#include <optional>
#include <string>

namespace tessaro::test {

class NumericLocaleScope
{
public:
    explicit NumericLocaleScope(const char* name)
    {
        if (const char* saved = std::getenv("LC_ALL"))
            m_saved = saved;
        setenv("LC_ALL", name, 1);
    }
    ~NumericLocaleScope()
    {
        if (m_saved)
            setenv("LC_ALL", m_saved->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    NumericLocaleScope(const NumericLocaleScope&) = delete;
    NumericLocaleScope& operator=(const NumericLocaleScope&) = delete;

private:
    std::optional<std::string> m_saved;
};

} // namespace tessaro::test
