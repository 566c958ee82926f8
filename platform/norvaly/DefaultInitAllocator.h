#pragma once
// The standard allocator, except that elements made without a value (resize, the count
// constructor) are default-initialised: for numbers that leaves them unset instead of zeroing
// them. For arrays that are written in full right after they are made (decoded pixels, computed
// temperatures), where the zero-fill would be a whole pass over memory for nothing. Elements
// made from a value are constructed as usual.
// The storage starts on a cache line (64 bytes): the vector loops over these arrays then load and
// store whole lines instead of splitting every wide access across two.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace tessaro {

template <typename T>
class DefaultInitAllocator : public std::allocator<T>
{
public:
    template <typename U>
    struct rebind
    {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() noexcept = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept
    {}

    static constexpr std::size_t Alignment = 64;

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(Alignment)));
    }
    void deallocate(T* storage, std::size_t) noexcept
    {
        ::operator delete(storage, std::align_val_t(Alignment));
    }

    template <typename U>
    void construct(U* where) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(where)) U;
    }
    template <typename U, typename... Args>
    void construct(U* where, Args&&... args)
    {
        ::new (static_cast<void*>(where)) U(std::forward<Args>(args)...);
    }
};

} // namespace tessaro
