#pragma once
// The filter class registry: persistent class key (case-sensitive) -> the class's static
// descriptor. Each filter class registers itself at program start through a FilterClassRegistrar
// (a file-local static object); a later registration under the same key replaces the earlier one.
// Threads: written only during start-up and shut-down, read afterwards from any thread.
#include "filters/AnaFilter.h"

#include <vector>

namespace tessaro {

// Enters the descriptor under its GetKey.
void RegisterFilterClass(const AnaFilter::ClassInfo& classInfo);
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
    explicit FilterClassRegistrar(const AnaFilter::ClassInfo& classInfo) : m_classInfo(classInfo)
    {
        RegisterFilterClass(classInfo);
    }
    ~FilterClassRegistrar() { UnregisterFilterClass(m_classInfo); }
    FilterClassRegistrar(const FilterClassRegistrar&) = delete;
    FilterClassRegistrar& operator=(const FilterClassRegistrar&) = delete;

private:
    const AnaFilter::ClassInfo& m_classInfo;
};

} // namespace tessaro
