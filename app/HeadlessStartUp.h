#pragma once
// The part of the program's start-up that needs no window, in the program's fixed order:
// the command line, the language, the event log with standard output redirected to the
// instance's file, the end of start-up for any instance but the first, and the build entry in the
// log. The application object runs it first in its InitInstance and keeps the object for the
// life of the process (it holds the instance index and the redirection).
#include "app/CCalvetroCommandLineInfo.h"
#include "app/RedirectIOToFile.h"
#include "platform/dravune/ProgramMultiInstance.h"

#include <QStringList>

#include <memory>

namespace tessaro {

class HeadlessStartUp
{
public:
    // The number of program instances that may run at once.
    static constexpr int kMaxInstances = 10;

    // Takes this process's instance index (the organisation and application names must be set).
    HeadlessStartUp();
    ~HeadlessStartUp();

    HeadlessStartUp(const HeadlessStartUp&) = delete;
    HeadlessStartUp& operator=(const HeadlessStartUp&) = delete;

    // Runs the steps on the arguments (without the program name). False when start-up ends here:
    // this process is not instance 0 (or no instance index was free).
    bool Run(const QStringList& arguments);

    // The same steps in two halves, for a start-up that does more in between: the command line
    // first, then the language, the event log, the redirection, the instance check and the build
    // entry (false when start-up ends at the instance check).
    void ParseArguments(const QStringList& arguments);
    bool StartLogging();

    const CCalvetroCommandLineInfo& GetCommandLine() const { return m_commandLine; }
    const ProgramMultiInstance& GetMultiInstance() const { return *m_multiInstance; }
    // Frees this process's instance index for another process (at the very end of the run).
    void ReleaseInstanceLock() { m_multiInstance->ReleaseLock(); }
    // Where standard output goes: the logs folder and the instance's standard-output log name.
    QString GetStdOutLogPath() const;

private:
    CCalvetroCommandLineInfo m_commandLine;
    std::unique_ptr<ProgramMultiInstance> m_multiInstance;
    std::unique_ptr<RedirectIOToFile> m_redirect;
};

} // namespace tessaro
