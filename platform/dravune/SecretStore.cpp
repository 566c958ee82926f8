/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. Each operation builds its job on the
 * stack from the service and the key and passes it to RunJob, which waits in a local event loop
 * and throws on failure; the caller then reads the result from the finished job.
 */
#include "platform/dravune/SecretStore.h"

#include "platform/framework/Exceptions.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

#include <utility>

namespace tessaro {

namespace {

// Starts the job and waits for its end; throws unless it ended well (or, when allowed, without
// an entry).
void RunJob(QKeychain::Job& job, const CString& key, const char* action, bool missingIsFine)
{
    // The job lives on the caller's stack and is still read after it finishes, so it must not
    // delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // User input is held back during the wait, but timers and other events still run, so other
    // code can be entered before this returns.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (job.error() == QKeychain::NoError || (missingIsFine && job.error() == QKeychain::EntryNotFound))
        return;
    throw CException(FormatString("The keyring cannot %s the entry '%s': %s", action, key.GetString(),
                                  job.errorString().toUtf8().constData()));
}

} // namespace

SecretStore::SecretStore(CString service) : m_service(std::move(service)) {}

std::optional<CString> SecretStore::Read(const CString& key) const
{
    QKeychain::ReadPasswordJob job(m_service.toQString());
    job.setKey(key.toQString());
    RunJob(job, key, "read", true);
    // RunJob lets a missing entry pass here, so it must be told apart from a stored empty text.
    if (job.error() == QKeychain::EntryNotFound)
        return std::nullopt;
    return CString(job.textData());
}

void SecretStore::Write(const CString& key, const CString& secret) const
{
    QKeychain::WritePasswordJob job(m_service.toQString());
    job.setKey(key.toQString());
    job.setTextData(secret.toQString());
    RunJob(job, key, "store", false);
}

void SecretStore::Remove(const CString& key) const
{
    QKeychain::DeletePasswordJob job(m_service.toQString());
    job.setKey(key.toQString());
    RunJob(job, key, "remove", true);
}

} // namespace tessaro
