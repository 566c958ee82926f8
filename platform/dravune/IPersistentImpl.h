#pragma once
// IPersistentImpl: the factory template of a persistent class. A class derives from
// IPersistentImpl<Class, PersistentBase> (PersistentBase being IPersistent or a persistent base
// class) and registers itself with one static line next to it, in its .cpp:
//
//     static IPersistentImpl<CPixelMaskAuto, PixelMask>::Factory s_factory("pixel_mask_auto");
//
// The factory enters itself in the registry when it is constructed (static initialisation; the
// libraries are linked whole so the line is kept) and leaves it when destroyed at exit. It
// creates the class with its constructor taking a `const PersistentContext&` when there is one,
// else with its default constructor. GetPersistID answers the registered key.
#include "platform/dravune/IPersistentFactory.h"

#include <type_traits>
#include <utility>

namespace tessaro {

template <class Class, class PersistentBase = IPersistent>
class IPersistentImpl : public PersistentBase
{
public:
    using PersistentBase::PersistentBase;

    class Factory final : public IPersistentFactory
    {
    public:
        explicit Factory(CString key) : m_key(std::move(key))
        {
            s_factory = this;
            m_registered = IPersistentFactory::Registry(*this);
        }
        ~Factory() override
        {
            if (m_registered)
                IPersistentFactory::Unregister(*this);
            if (s_factory == this)
                s_factory = nullptr;
        }

        CString GetKey() const override { return m_key; }
        std::type_index GetFamily() const override { return PersistentFamilyIndex<Class>(); }
        PersistentPtr<> CreateObject(const PersistentContext& context) override
        {
            static_assert(std::is_base_of_v<IPersistent, Class>,
                          "a persistent class derives from IPersistent");
            if constexpr (std::is_constructible_v<Class, const PersistentContext&>)
                return PersistentPtr<>(new Class(context), PersistentDeleter(this));
            else
                return PersistentPtr<>(new Class(), PersistentDeleter(this));
        }
        // False when the key was taken by another factory.
        bool IsRegistered() const { return m_registered; }

    private:
        CString m_key;
        bool m_registered = false;
    };

    CString GetPersistID() const override { return s_factory ? s_factory->GetKey() : CString(); }

private:
    static inline Factory* s_factory = nullptr;
};

} // namespace tessaro
