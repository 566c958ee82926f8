#pragma once
// The extension list of one thermal image document and the registry of extension factories
// (ThermoDocExtension.h). The registry is a KeyedRegistry: an id is registered once, a second
// factory under a taken id is refused and logged. A document's list holds one extension per
// registered factory, created in id order once the document is built (its constructor's last
// step, so a factory may use the whole document) and destroyed in the reverse order before the
// document's own members. User-interface thread only.
#include "document/ThermoDocExtension.h"
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessaro {

class ThermoDoc;

class ThermoDocExtensions
{
public:
    // Makes the extension of a document; null when the subsystem has none for it.
    using Factory = std::function<std::unique_ptr<ThermoDocExtension>(ThermoDoc& document)>;

    // Enters factory under id for every document built from now on. False (and a logged error)
    // when id is taken or factory is empty.
    static bool Register(const CString& id, Factory factory);
    // Register under T::ExtensionId a factory that makes a T of the document (T(ThermoDoc&)).
    template <class T>
    static bool Register()
    {
        return Register(CString(T::ExtensionId),
                        [](ThermoDoc& document) -> std::unique_ptr<ThermoDocExtension> {
                            return std::make_unique<T>(document);
                        });
    }
    // Removes the factory of id (tests; documents already built keep their extension).
    static void Unregister(const CString& id);
    // Every registered id, in id order.
    static std::vector<CString> GetRegisteredIds();

    ThermoDocExtensions() = default;
    ~ThermoDocExtensions();
    ThermoDocExtensions(const ThermoDocExtensions&) = delete;
    ThermoDocExtensions& operator=(const ThermoDocExtensions&) = delete;

    // Creates one extension from each registered factory (those answering null are left out).
    // Extensions made before are destroyed first.
    void CreateAll(ThermoDoc& document);
    // Destroys every extension, the last created first. The document calls it before its own
    // members go; afterwards the list is empty.
    void DestroyAll();

    // The extension made by the factory of id, or null.
    ThermoDocExtension* Find(const CString& id) const;
    // The first extension of class T, or null.
    template <class T>
    T* Get() const
    {
        for (const auto& entry : m_extensions)
            if (auto* typed = dynamic_cast<T*>(entry.second.get()))
                return typed;
        return nullptr;
    }
    std::size_t GetCount() const { return m_extensions.size(); }

    // Offers a command (execute or update UI, CommandTarget::OnCmdMsg) to every extension that is
    // a command target, in creation order; true once one handled it.
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) const;

private:
    std::vector<std::pair<CString, std::unique_ptr<ThermoDocExtension>>> m_extensions; // creation order
};

} // namespace tessaro
