#pragma once
// IPersistentStatic: a persistent object that is its own factory. It is registered under its key
// for as long as it lives; a reader meeting the key loads the block into this object instead of
// creating a new one (settings blocks of a document, dialog states).
#include "platform/dravune/IPersistentFactory.h"

namespace tessaro {

class IPersistentStatic : public IPersistent, public IPersistentFactory
{
public:
    // Registers the object under key (refused, and logged, when the key is taken).
    explicit IPersistentStatic(CString key);
    ~IPersistentStatic() override;

    CString GetPersistID() const override { return m_key; }
    CString GetKey() const override { return m_key; }
    // Static objects form their own family unless a derived class says otherwise.
    std::type_index GetFamily() const override;
    // This object itself; the pointer it is handed out in never deletes it.
    PersistentPtr<> CreateObject(const PersistentContext& context) override;
    void Destroy(IPersistent* object) override;
    bool IsRegistered() const { return m_registered; }

private:
    CString m_key;
    bool m_registered = false;
};

} // namespace tessaro
