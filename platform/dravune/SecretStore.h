#pragma once
// SecretStore: secrets (passwords, stream credentials) in the user's keyring (the Secret Service
// on the session bus, through QtKeychain). There is no clear-text fallback: without a keyring
// every operation throws. Secrets are never written to settings, files or logs by this class;
// error messages name the key, never the secret.
//
// Each operation waits for the keyring's answer in a local event loop. User-interface thread (or
// any thread with a Qt event loop of its own).
#include "platform/framework/CString.h"

#include <optional>

namespace tessaro {

class SecretStore
{
public:
    // Entries are kept under the service name (one per program).
    explicit SecretStore(CString service);

    // The secret of the key; nothing when there is no such entry. Throws CException when the
    // keyring cannot be read.
    std::optional<CString> Read(const CString& key) const;
    // Stores the secret under the key, replacing an older one. Throws CException on failure.
    void Write(const CString& key, const CString& secret) const;
    // Removes the entry (no entry is no error). Throws CException on failure.
    void Remove(const CString& key) const;

    const CString& GetService() const { return m_service; }

private:
    CString m_service;
};

} // namespace tessaro
