#pragma once
// ProgramMultiInstance: the instance index of this process among the running copies of the
// program. The index is the lowest free one in 0 .. max-1; each index is held by a lock file
// ("<name>-instance-<index>.lock" in the per-user runtime folder) for the lifetime of this object,
// so it is freed when the object is destroyed or the process ends, and a lock left by a crashed
// process is taken over. The index gives the per-instance names of the settings profile, the
// application name shown to the user and the standard-output log.
#include "platform/framework/CString.h"

#include <QString>

#include <memory>
#include <vector>

class QLockFile;

namespace tessaro {

class ProgramMultiInstance
{
public:
    // Takes the lowest free index below maxInstances. lockFolder (default: the runtime folder)
    // and name (default: the application name) place the lock files. When every index is held,
    // GetInstanceIndex is -1.
    explicit ProgramMultiInstance(int maxInstances, const QString& lockFolder = QString(),
                                  const QString& name = QString());
    ~ProgramMultiInstance();

    ProgramMultiInstance(const ProgramMultiInstance&) = delete;
    ProgramMultiInstance& operator=(const ProgramMultiInstance&) = delete;

    // Frees the index for other processes now (a restart hands it to the new process); the index
    // and the names derived from it stay as they were.
    void ReleaseLock();

    // 0 for the first instance, 1 for the second, ...; -1 when no index was free.
    int GetInstanceIndex() const { return m_index; }
    int GetMaxInstances() const { return m_maxInstances; }

    // "" for index 0, otherwise "_i%d" with the index plus 1 (index 1 gives "_i2"); the event log,
    // the profile and the standard-output log of an instance all carry it.
    static CString GetInstanceSuffix(int index);
    CString GetInstanceSuffix() const { return GetInstanceSuffix(m_index); }

    // The profile name of this instance: the name itself for index 0, name + suffix otherwise.
    CString ModifyProfileName(const CString& profileName) const;
    // The application name shown to the user: unchanged for index 0, " [n]" (index plus 1)
    // appended otherwise.
    CString ModifyAppName(const CString& appName) const;
    // File name (no folder) of this instance's standard-output log: "stdout<suffix>.txt".
    CString GetStdOutLogName() const;

private:
    int m_maxInstances = 0;
    int m_index = -1;
    std::unique_ptr<QLockFile> m_lock; // the lock file of m_index while it is held
};

} // namespace tessaro
