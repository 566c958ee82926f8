#pragma once
// The event log: information, warnings and errors, each written as one line
// "(<time>) <i|w|e>: <text>" to the instance's log files ("events", "_i<index+1>" for instances
// other than 0, ".txt", split by month, in the folder "Logs" of the user's data folder) and shown
// in the Messages pane. Errors that monitoring code reports again and again are aggregated: the
// first occurrence is written at once, later ones as one line with their count at back-off
// intervals of 0, 1, 3, 7, ... seconds, at most 3600. A word of error-state bits, owned bit by bit
// by the monitoring modules, turns the pane red while any is set.
//
// Threads: entries may be made from any thread; m_mutex guards every member. The pane is always
// called on the log's (user-interface) thread: entries made on other threads reach it through
// queued calls, in order. Aggregated errors are flushed by a one-second timer on that thread, or
// at once when reported on it.
#include "app/SystemLogOutput.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CSplittedLog.h"
#include "platform/dravune/Lock.h"
#include "platform/framework/CString.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QTimer;

namespace tessaro {

class SystemLog : public QObject
{
public:
    enum Kind : int
    {
        kindInformation = 0,
        kindWarning = 1,
        kindError = 2,
    };

    // The program's log, created on first use for the instance index set before (0 by default).
    static SystemLog& Instance();
    // The program instance whose files Instance() writes; call before the first Instance().
    static void SetProgramInstanceIndex(int instanceIndex);

    // A log writing into the folder (empty: the program's logs folder) for the instance.
    explicit SystemLog(int instanceIndex, const QString& logsFolder = QString());
    ~SystemLog() override;

    void Info(const CString& text, const CDateTime& time);
    void Warning(const CString& text, const CDateTime& time);
    void Error(const CString& text, const CDateTime& time);
    void ErrorList(const std::vector<CString>& texts, const CDateTime& time);
    // Counts an occurrence of the aggregated error (id: the owner's error bit, text).
    void RepeatedError(int id, const CString& text, const CDateTime& time);

    std::uint32_t GetErrorState() const;
    void SetErrorState(std::uint32_t bits);
    // Clears the bits and drops the aggregated errors whose id shares no bit with what remains.
    void ClearErrorState(std::uint32_t bits);
    void ClearOutput();

    // Connects the Messages pane (null disconnects). The caller keeps ownership and disconnects
    // before it is destroyed. Call on the log's thread.
    void SetOutput(SystemLogOutput* output);

    // One flush pass over the aggregated errors at the given time (the timer passes the current time).
    void FlushRepeatedErrors(const CDateTime& now);

    // The logs folder of the product: "Logs" in the company's and product's data folder.
    static QString GetProgramLogsFolder();
    // Folder, "/events" and the instance suffix: the base path the split log adds its period to.
    static CString GetBasePath(const QString& logsFolder, int instanceIndex);
    // The file the next line goes to.
    QString GetCurrentFileName() const;
    // The number of aggregated errors kept (pending or waiting for their back-off to end).
    std::size_t GetRepeatedErrorCount() const;
    // Replaces the clock of the flush passes that RepeatedError and the timer run (tests).
    void SetClockForTesting(std::function<CDateTime()> clock);

private:
    struct RepeatedEntry
    {
        CDateTime firstTime;      // first occurrence not yet written
        CDateTime lastTime;       // latest occurrence
        std::int32_t count = 0;   // occurrences not yet written
        std::int32_t written = 0; // writes since the back-off last restarted
    };
    using RepeatedKey = std::pair<int, std::string>;

    void Entry(int kind, const CString& text, const CDateTime& time, bool showUp);
    void EchoLocked(std::function<void(SystemLogOutput&)> call);
    void WriteLineLocked(int kind, const CString& text, const CDateTime& time, const CDateTime& lastTime);
    void FlushEntryLocked(const RepeatedKey& key, RepeatedEntry& entry, const CDateTime& now, bool force);
    void PostStateChange();
    void ApplyStateColours();
    CDateTime Now() const;
    bool OnLogThread() const;
    static void StopProgramLogTimer();

    mutable CMutex m_mutex; // guards every member below
    std::uint32_t m_errorState = 0;
    CSplittedLog m_file;
    std::map<RepeatedKey, RepeatedEntry> m_repeated;
    SystemLogOutput* m_output = nullptr;
    std::function<CDateTime()> m_clock;
    QTimer* m_timer = nullptr; // child of this object; runs on the log's thread
};

// Makes the program's event log the place where settings that cannot be used are reported (each
// once, also those met before the log existed; see SettingsProblemLog), as warnings.
void ReportSettingsProblemsToEventLog();
// Makes the program's event log the place where exceptions thrown by event listeners are reported
// (each text once; see ListenerErrorLog), as errors.
void ReportListenerErrorsToEventLog();
// Makes the program's event log the place where sequence files opened by the scan of their
// frames (a recording that did not end) are reported, as warnings naming the frames recovered.
void ReportRecoveredSequencesToEventLog();

} // namespace tessaro
