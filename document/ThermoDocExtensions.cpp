/*
 * Keeps one process-wide table of factories and, for each document, the list of objects they made.
 * CreateAll walks the table and appends to m_extensions; lookup and command routing scan that list
 * from the front, and DestroyAll empties it from the back.
 */
#include "document/ThermoDocExtensions.h"

#include "platform/dravune/KeyedRegistry.h"

#include <QtGlobal>

namespace tessaro {

namespace {

// Built on first use: the registrars are static objects of the subsystems' libraries.
KeyedRegistry<ThermoDocExtensions::Factory>& Factories()
{
    static KeyedRegistry<ThermoDocExtensions::Factory> registry("Document extension");
    return registry;
}

} // namespace

bool ThermoDocExtensions::Register(const CString& id, Factory factory)
{
    // CreateAll calls a factory unchecked, and calling an empty std::function throws, so it is
    // stopped here.
    if (!factory) {
        qCritical("Document extension '%s' has no factory; refused", id.GetString());
        return false;
    }
    return Factories().Add(id, std::move(factory));
}

void ThermoDocExtensions::Unregister(const CString& id)
{
    Factories().RemoveKey(id);
}

std::vector<CString> ThermoDocExtensions::GetRegisteredIds()
{
    return Factories().GetKeys();
}

void ThermoDocExtensions::CreateAll(ThermoDoc& document)
{
    DestroyAll();
    // Each extension is in the list before the next factory runs, so a factory can find those made
    // earlier but not later ones.
    for (auto& [id, factory] : Factories().GetEntries())
        if (std::unique_ptr<ThermoDocExtension> extension = factory(document))
            m_extensions.emplace_back(id, std::move(extension));
}

ThermoDocExtensions::~ThermoDocExtensions()
{
    DestroyAll();
}

void ThermoDocExtensions::DestroyAll()
{
    // The last created goes first; an extension's destructor may still look up the ones before.
    while (!m_extensions.empty()) {
        std::unique_ptr<ThermoDocExtension> extension = std::move(m_extensions.back().second);
        // The entry leaves the list before its object dies, so a lookup from the destructor cannot
        // meet it.
        m_extensions.pop_back();
        extension.reset();
    }
}

bool ThermoDocExtensions::OnCmdMsg(CommandId id, int code, CmdUI* ui) const
{
    for (const auto& entry : m_extensions)
        if (auto* target = dynamic_cast<CommandTarget*>(entry.second.get());
            target && target->OnCmdMsg(id, code, ui))
            return true;
    return false;
}

ThermoDocExtension* ThermoDocExtensions::Find(const CString& id) const
{
    for (const auto& entry : m_extensions)
        if (entry.first == id)
            return entry.second.get();
    return nullptr;
}

} // namespace tessaro
