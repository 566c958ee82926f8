/*
 * Claims an instance index for this process by trying lock files in ascending order and keeping
 * the first one it gets. The index then yields the suffix for the profile and log names and the
 * number in the application name. Those names depend on the index alone, so they survive the
 * release of the lock.
 */
#include "platform/dravune/ProgramMultiInstance.h"

#include "platform/dravune/DravunePaths.h"

#include <QCoreApplication>
#include <QLockFile>

namespace tessaro {

ProgramMultiInstance::ProgramMultiInstance(int maxInstances, const QString& lockFolder, const QString& name)
    : m_maxInstances(std::max(0, maxInstances))
{
    const QString folder = lockFolder.isEmpty() ? GetRuntimeFolder() : lockFolder;
    QString baseName = name.isEmpty() ? QCoreApplication::applicationName() : name;
    if (!IsSafeFileName(baseName))
        baseName = QStringLiteral("calvetro");
    // Without a folder no lock can be taken, and the index stays -1 as if all were held.
    if (!EnsureFolder(folder))
        return;

    for (int index = 0; index < m_maxInstances; ++index) {
        auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + baseName +
                                                QStringLiteral("-instance-%1.lock").arg(index));
        // A held lock never turns stale by age; only a lock whose process is gone is taken over.
        lock->setStaleLockTime(0);
        // A zero timeout makes a held lock fail at once: with 0 and 1 held and a maximum of 3,
        // this process gets 2.
        if (lock->tryLock(0)) {
            m_index = index;
            m_lock = std::move(lock);
            return;
        }
    }
}

ProgramMultiInstance::~ProgramMultiInstance()
{
    ReleaseLock();
}

void ProgramMultiInstance::ReleaseLock()
{
    // The pointer is null when no index was taken or after an earlier release, so the destructor
    // may follow an explicit call.
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

CString ProgramMultiInstance::GetInstanceSuffix(int index)
{
    if (index == 0)
        return CString();
    return FormatString("_i%d", index + 1);
}

CString ProgramMultiInstance::ModifyProfileName(const CString& profileName) const
{
    return profileName + GetInstanceSuffix();
}

CString ProgramMultiInstance::ModifyAppName(const CString& appName) const
{
    if (m_index == 0)
        return appName;
    return appName + FormatString(" [%d]", m_index + 1);
}

CString ProgramMultiInstance::GetStdOutLogName() const
{
    return CString("stdout") + GetInstanceSuffix() + ".txt";
}

} // namespace tessaro
