#pragma once
// Intrusive reference counting: the counting base of shared objects (images, frames, filters,
// masks, probes, event-source records) and the pointer that holds them.
//
// A new object starts without references; whoever keeps it takes the first one (a CRefcountPtr
// does so on construction). Counts change with atomic operations, so references may be taken
// and dropped on any thread. The last Release destroys the object through its virtual destructor.
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace tessaro {

// The counting interface every shared object reaches through a virtual base.
class IRefCounterBase
{
public:
    virtual ~IRefCounterBase() = default;
    // Takes a reference; returns the new count (informational only on multi-threaded objects).
    virtual long AddRef() = 0;
    // Drops a reference; the last one destroys the object. Returns the remaining count.
    virtual long Release() = 0;
};

// Counting model with atomic counts, safe on any thread.
struct CRefCountMultiThreadModel
{
    using Counter = std::atomic<long>;
    static long Increment(Counter& count) { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // acq_rel: the thread that drops the last reference must see every write made through the
    // other references before it destroys the object.
    static long Decrement(Counter& count) { return count.fetch_sub(1, std::memory_order_acq_rel) - 1; }
};

// Counting base of a shared object. An inner object (a part of a larger object) that has been
// given an outer counter forwards AddRef and Release to it, so the parts live as long as the whole.
template <class Model = CRefCountMultiThreadModel>
class IRefCounterT : public virtual IRefCounterBase
{
public:
    long AddRef() override
    {
        if (m_outer)
            return m_outer->AddRef();
        return AddRefInner();
    }
    long Release() override
    {
        if (m_outer)
            return m_outer->Release();
        return ReleaseInner();
    }

    // Counts on this object itself, ignoring an outer counter.
    virtual long AddRefInner() { return Model::Increment(m_count); }
    virtual long ReleaseInner()
    {
        const long remaining = Model::Decrement(m_count);
        if (remaining == 0)
            delete this;
        return remaining;
    }
    // Makes AddRef and Release count on outer (null: count on this object again). Not owned.
    virtual void SetOuterRefCounter(IRefCounterBase* outer) { m_outer = outer; }

    // The object's own count (diagnostics and tests; racy by nature on shared objects).
    long GetRefCount() const { return m_count.load(std::memory_order_relaxed); }

protected:
    IRefCounterT() = default;
    // A copy is a new object: it starts without references and without an outer counter.
    IRefCounterT(const IRefCounterT&) : IRefCounterBase() {}
    IRefCounterT& operator=(const IRefCounterT&) { return *this; }
    ~IRefCounterT() override = default;

private:
    typename Model::Counter m_count{0};
    IRefCounterBase* m_outer = nullptr;
};

// Counting policy of CRefcountPtr: reaches the pointee's IRefCounterBase.
template <class T>
struct CAddRefRelease
{
    static void AddRef(T* object) { static_cast<IRefCounterBase*>(object)->AddRef(); }
    static void Release(T* object) { static_cast<IRefCounterBase*>(object)->Release(); }
};

// Intrusive pointer over a reference-counted object. Its layout is exactly one pointer.
// Assignment counts the new pointee before releasing the old one, so assigning a pointer to
// itself, or to an object that only the old pointee keeps alive, is safe.
template <class T, class Policy = CAddRefRelease<T>>
class CRefcountPtr
{
public:
    CRefcountPtr() = default;
    CRefcountPtr(std::nullptr_t) {}
    CRefcountPtr(T* object) : m_object(object)
    {
        if (m_object)
            Policy::AddRef(m_object);
    }
    CRefcountPtr(const CRefcountPtr& other) : m_object(other.m_object)
    {
        if (m_object)
            Policy::AddRef(m_object);
    }
    // From a pointer to a derived class.
    template <class U, class UPolicy, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    CRefcountPtr(const CRefcountPtr<U, UPolicy>& other) : CRefcountPtr(static_cast<T*>(other.Get()))
    {}
    // Releases the pointee; the stored pointer is left as it is.
    ~CRefcountPtr()
    {
        if (m_object)
            Policy::Release(m_object);
    }

    CRefcountPtr& operator=(T* object)
    {
        if (object)
            Policy::AddRef(object);
        if (m_object)
            Policy::Release(m_object);
        m_object = object;
        return *this;
    }
    CRefcountPtr& operator=(const CRefcountPtr& other) { return *this = other.m_object; }
    CRefcountPtr& operator=(std::nullptr_t)
    {
        if (m_object)
            Policy::Release(m_object);
        m_object = nullptr;
        return *this;
    }

    T& operator*() const { return *m_object; }
    T* operator->() const { return m_object; }
    operator T*() const { return m_object; }
    T* Get() const { return m_object; }

    // Comparisons (with other pointers, raw pointers and nullptr) use the conversion to T*.

private:
    T* m_object = nullptr;
};

} // namespace tessaro
