/*
 * Keeps the stream ID and the password as two separate keyring entries, whose keys are the key
 * text plus a suffix. Reading makes and stores an ID when none is there, so later reads return the
 * same one.
 */
#include "platform/vossik/TolvexSourceId.h"

#include "platform/dravune/SecretStore.h"

#include <QRandomGenerator>

namespace tessaro {

namespace {

CString IdKey(const CString& keyText)
{
    return keyText + "/stream-id";
}

CString PasswordKey(const CString& keyText)
{
    return keyText + "/stream-password";
}

} // namespace

TolvexSourceCredentials ReadTolvexSourceId(const SecretStore& store, const CString& keyText)
{
    TolvexSourceCredentials credentials;
    // An entry that exists but is empty counts as missing.
    if (const auto id = store.Read(IdKey(keyText)); id && !id->IsEmpty()) {
        credentials.streamId = *id;
    } else {
        credentials.streamId = MakeTolvexStreamId();
        store.Write(IdKey(keyText), credentials.streamId);
    }
    // A missing password reads as empty and, unlike the ID, is not written back.
    credentials.password = store.Read(PasswordKey(keyText)).value_or(CString());
    return credentials;
}

void WriteTolvexSourceId(const SecretStore& store, const CString& keyText, const CString& streamId,
                         const CString& password)
{
    store.Write(IdKey(keyText), streamId);
    store.Write(PasswordKey(keyText), password);
}

CString AddInstanceIndexToTolvexStringId(const CString& streamId, int instanceIndex)
{
    // Negative indexes also give the plain ID; index 2 turns "ab" into "ab-2".
    if (instanceIndex <= 0)
        return streamId;
    return FormatString("%s-%d", streamId.GetString(), instanceIndex);
}

CString MakeTolvexStreamId()
{
    QRandomGenerator* random = QRandomGenerator::system();
    // Zero padding keeps the length fixed: 0x1f becomes 0000001f.
    return FormatString("%08x%08x", random->generate(), random->generate());
}

} // namespace tessaro
