#pragma once
// The filter class registry: persistent class key (case-sensitive) -> the class's static
// descriptor, on the program's KeyedRegistry. Each filter class registers itself at program start
// through a FilterClassRegistrar (a file-local static object). A key is registered once: a second
// descriptor under a taken key is refused and logged, and the first one stays.
// Threads: written only during start-up and shut-down, read afterwards from any thread.
#include "filters/AnaFilter.h"

#include <vector>

namespace tessaro {

// Enters the descriptor under its GetKey. False (and a logged error) when the key is taken.
bool RegisterFilterClass(const AnaFilter::ClassInfo& classInfo);
// Removes the descriptor's entry when it still names that descriptor.
void UnregisterFilterClass(const AnaFilter::ClassInfo& classInfo);
// The descriptor of a key, or null.
const AnaFilter::ClassInfo* FindFilterClass(const CString& key);
// The registered keys, in key order.
std::vector<CString> GetRegisteredFilterKeys();

// Registers a descriptor for the registrar's lifetime.
class FilterClassRegistrar
{
public:
    explicit FilterClassRegistrar(const AnaFilter::ClassInfo& classInfo)
        : m_classInfo(classInfo), m_registered(RegisterFilterClass(classInfo))
    {}
    ~FilterClassRegistrar() { UnregisterFilterClass(m_classInfo); }
    FilterClassRegistrar(const FilterClassRegistrar&) = delete;
    FilterClassRegistrar& operator=(const FilterClassRegistrar&) = delete;

    // False when the key was already taken and this descriptor was refused.
    bool IsRegistered() const { return m_registered; }

private:
    const AnaFilter::ClassInfo& m_classInfo;
    const bool m_registered;
};

} // namespace tessaro
