#pragma once
// IPersistentFactory and the process-wide factory registry: a stored persistent object is its
// factory key followed by its block; a reader meeting the key has the registered factory create
// the object and load the block.
//
// Families: every factory names the family of what it creates (a base class such as PixelMask,
// declared once by the base as `using PersistentFamily = PixelMask;`). A reader states which
// families it accepts, and a key of another family is refused with a format error before anything
// is created, so a hostile file cannot make a reader create objects of an unrelated kind
// (a window where a pixel mask is expected).
//
// The registry is a KeyedRegistry (KeyedRegistry.h): a function-local static, built on first use
// (static initialisers register before main) and guarded by its own mutex. Keys are unique: a second factory
// for a key is refused and logged. Aliases map old keys to current ones so that old files still load.
#include "platform/dravune/IPersistent.h"

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace tessaro {

class IIStream;
class IPersistentFactory;

// Who a created object belongs to while it is read (an analysis object for its attachments, the
// document for a window). Type-checked: Get<T> answers the pointer only for exactly that type.
class PersistentContext
{
public:
    PersistentContext() = default;
    template <class T>
    PersistentContext(T* object) : m_object(const_cast<std::remove_const_t<T>*>(object)), m_type(&typeid(T))
    {}
    template <class T>
    T* Get() const
    {
        return m_object && *m_type == typeid(T) ? static_cast<T*>(m_object) : nullptr;
    }
    bool IsEmpty() const { return m_object == nullptr; }

private:
    void* m_object = nullptr;
    const std::type_info* m_type = &typeid(void);
};

// Gives a created object back to the factory that made it (static objects are not deleted).
class PersistentDeleter
{
public:
    PersistentDeleter() = default;
    explicit PersistentDeleter(IPersistentFactory* factory) : m_factory(factory) {}
    void operator()(IPersistent* object) const;

private:
    IPersistentFactory* m_factory = nullptr;
};

template <class T = IPersistent>
using PersistentPtr = std::unique_ptr<T, PersistentDeleter>;

// The family of a persistent class: its PersistentFamily type when it (or a base) declares one,
// otherwise the class itself.
template <class T, class = void>
struct PersistentFamilyOf
{
    using type = T;
};
template <class T>
struct PersistentFamilyOf<T, std::void_t<typename T::PersistentFamily>>
{
    using type = typename T::PersistentFamily;
};
template <class T>
std::type_index PersistentFamilyIndex()
{
    return std::type_index(typeid(typename PersistentFamilyOf<T>::type));
}

class IPersistentFactory
{
public:
    virtual ~IPersistentFactory();

    // The key objects of this factory are stored under.
    virtual CString GetKey() const = 0;
    // The family of the objects it creates (see the file comment).
    virtual std::type_index GetFamily() const = 0;
    // A new object, or null when none can be made in this context. Not loaded.
    virtual PersistentPtr<> CreateObject(const PersistentContext& context) = 0;
    // Frees an object this factory created.
    virtual void Destroy(IPersistent* object);
    // Creates an object and loads the pending block into it. When no object is made, the block
    // is skipped and the result is null.
    virtual PersistentPtr<> CreateAndLoad(IIStream& in, const PersistentContext& context);

    // Registry.
    // Enters factory under its key. False (and a logged error) when the key or an alias of that
    // name is taken; the factory is then not entered. The factory is not owned.
    static bool Registry(IPersistentFactory& factory);
    // Removes factory (a no-op when it is not the registered factory of its key).
    static void Unregister(IPersistentFactory& factory);
    // Makes alias find the factory of key. False when alias is already a key or an alias.
    static bool RegisterAlias(const CString& alias, const CString& key);
    // The factory registered under key or under an alias of it; null when none.
    static IPersistentFactory* Find(const CString& key);
    // Every registered key (aliases not included), sorted.
    static std::vector<CString> GetKeys();

    // Creates and loads the object whose key has just been read from in (its block is the
    // pending value), provided its factory's family is one of families. An unknown key or a key
    // of another family fails the stream (CFormatException) before anything is created.
    static PersistentPtr<> Create(IIStream& in, const CString& key,
                                  std::initializer_list<std::type_index> families,
                                  const PersistentContext& context = PersistentContext());
    // The same for one family, the one of T, with the result as T.
    template <class T>
    static PersistentPtr<T> Create(IIStream& in, const CString& key,
                                   const PersistentContext& context = PersistentContext())
    {
        PersistentPtr<> object = Create(in, key, {PersistentFamilyIndex<T>()}, context);
        return CastCreated<T>(in, key, std::move(object));
    }
    // Reads one stored object at the current position: the next key of the current block and
    // its block. Null at the end of the block (nothing read then).
    template <class T>
    static PersistentPtr<T> ReadObject(IIStream& in, const PersistentContext& context = PersistentContext())
    {
        CString key;
        if (!ReadNextKey(in, key))
            return PersistentPtr<T>();
        return Create<T>(in, key, context);
    }

protected:
    IPersistentFactory() = default;
    IPersistentFactory(const IPersistentFactory&) = delete;
    IPersistentFactory& operator=(const IPersistentFactory&) = delete;

private:
    static bool ReadNextKey(IIStream& in, CString& key);
    [[noreturn]] static void FailWrongClass(IIStream& in, const CString& key);

    template <class T>
    static PersistentPtr<T> CastCreated(IIStream& in, const CString& key, PersistentPtr<> object)
    {
        if (!object)
            return PersistentPtr<T>();
        T* typed = dynamic_cast<T*>(object.get());
        if (!typed)
            FailWrongClass(in, key); // object is destroyed by its deleter on the way out
        const PersistentDeleter deleter = object.get_deleter();
        object.release();
        return PersistentPtr<T>(typed, deleter);
    }
};

} // namespace tessaro
