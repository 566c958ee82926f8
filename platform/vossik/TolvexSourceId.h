#pragma once
// The stream ID and stream password of this user on this computer, kept in the user's keyring
// (SecretStore) under a key text of the installed product. The stream ID is random and made on
// first use; the password is empty until the user sets one. Neither is ever written to projects,
// settings or logs.
//
// Throws CException when the keyring cannot be reached (reading) or cannot store (writing).
// User-interface thread.
#include "platform/framework/CString.h"

namespace tessaro {

class SecretStore;

struct TolvexSourceCredentials
{
    CString streamId;
    CString password;
};

// Reads the ID and password stored under the key text; a missing ID is made and stored.
TolvexSourceCredentials ReadTolvexSourceId(const SecretStore& store, const CString& keyText);
// Stores the ID and the password under the key text.
void WriteTolvexSourceId(const SecretStore& store, const CString& keyText, const CString& streamId,
                         const CString& password);
// The ID an application instance publishes under: the ID itself for instance 0, else the ID with
// "-<index>" appended.
CString AddInstanceIndexToTolvexStringId(const CString& streamId, int instanceIndex);
// A new random stream ID: 16 lower-case hexadecimal digits.
CString MakeTolvexStreamId();

} // namespace tessaro
