#pragma once
// Scope guards that put a variable back to its saved value when the scope ends, also when it is
// left by an exception: busy flags set to 1 for the length of an operation, an emissivity set to
// 1.0 while a computation needs it. A guard writes back at most once: Restore() disarms it.
#include <cstdint>

namespace tessaro {

template <typename T>
class ScopedRestore
{
public:
    // A disarmed guard: it writes nothing until Save() arms it.
    ScopedRestore() = default;
    // Saves the variable's current value.
    explicit ScopedRestore(T& variable) { Save(variable); }
    // Saves the variable's current value, then sets it to the temporary value.
    ScopedRestore(T& variable, T temporary)
    {
        Save(variable);
        variable = temporary;
    }
    ~ScopedRestore() { Restore(); }

    ScopedRestore(const ScopedRestore&) = delete;
    ScopedRestore& operator=(const ScopedRestore&) = delete;

    // Arms the guard for the variable (a guard that was armed for another variable restores it first).
    void Save(T& variable)
    {
        Restore();
        m_saved = variable;
        m_variable = &variable;
    }
    // Writes the saved value back when armed, and disarms the guard.
    void Restore()
    {
        if (m_variable) {
            *m_variable = m_saved;
            m_variable = nullptr;
        }
    }
    bool IsArmed() const { return m_variable != nullptr; }
    const T& GetSavedValue() const { return m_saved; }

private:
    T* m_variable = nullptr; // null when disarmed
    T m_saved{};
};

// Guards a 32-bit variable (flags, counters).
using ScopedValueRestore = ScopedRestore<std::int32_t>;
// Guards a double (emissivity and other correction values).
using ScopedDoubleRestore = ScopedRestore<double>;

} // namespace tessaro
