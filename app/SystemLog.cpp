#include "app/SystemLog.h"

#include "app/ProductInfo.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/ListenerErrorLog.h"
#include "platform/dravune/ProgramMultiInstance.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalySequenceFile.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tessaro {

namespace {

std::atomic<int> s_programInstanceIndex{0};
// The program log (Instance) while it exists. The application's post routine reaches the log only
// through it: static objects end in the reverse order of their making, so an application object
// made before the log (a static one, as in the fuzz targets) ends after it, and must then find
// nothing.
std::atomic<SystemLog*> s_programLog{nullptr};

constexpr int kFlushIntervalMs = 1000;
constexpr std::size_t kMaxRepeatedEntries = 100;
constexpr double kMaxBackOffSeconds = 3600.0;
constexpr std::uint32_t kErrorTextColor = 0xFFFFFF; // white
constexpr std::uint32_t kErrorBackColor = 0x4040C1; // RGB(193, 64, 64)

// Seconds an aggregated error waits after the first occurrence of its batch: 2^written - 1, at most 3600.
double BackOffSeconds(std::int32_t written)
{
    if (written >= 12)
        return kMaxBackOffSeconds;
    return std::min(static_cast<double>((1 << std::max(written, 0)) - 1), kMaxBackOffSeconds);
}

// The count suffix comes from a language table, which is outside input: it is used as a format
// only when it holds exactly one "%d" and no other conversion.
bool IsCountFormat(const CString& format)
{
    int counts = 0;
    const std::string& text = format.str();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == 'd') {
            ++counts;
            ++i;
            continue;
        }
        return false;
    }
    return counts == 1;
}

CString OccurrencesSuffix(std::int32_t count)
{
    CString format = TranslateText("TA001916", "%d occurrences");
    if (!IsCountFormat(format))
        format = "%d occurrences";
    CString suffix;
    suffix.Format(format.GetString(), count);
    return suffix;
}

} // namespace

SystemLog& SystemLog::Instance()
{
    static SystemLog log(s_programInstanceIndex.load());
    static const bool stopsWithTheApplication = [] {
        s_programLog = &log;
        // The timer must stop while the application's event dispatcher still exists.
        qAddPostRoutine(&SystemLog::StopProgramLogTimer);
        return true;
    }();
    (void)stopsWithTheApplication;
    return log;
}

void SystemLog::SetProgramInstanceIndex(int instanceIndex)
{
    s_programInstanceIndex = instanceIndex;
}

void SystemLog::StopProgramLogTimer()
{
    // After the log has ended its timer has ended with it: nothing is left to stop.
    if (SystemLog* log = s_programLog.load(); log && log->m_timer)
        log->m_timer->stop();
}

SystemLog::SystemLog(int instanceIndex, const QString& logsFolder)
{
    const QString folder = logsFolder.isEmpty() ? GetProgramLogsFolder() : logsFolder;
    try {
        // Split period 3 (a file per month), default part size, every line flushed at once.
        m_file.Open(GetBasePath(folder, instanceIndex), ".txt", 3, 0, 1);
    } catch (const CException&) {
        // The log goes on without a file: every line that cannot be written is reported in the pane.
    }

    // The log's timer and pane calls belong to the user-interface thread.
    if (QCoreApplication* application = QCoreApplication::instance();
        application && thread() != application->thread())
        moveToThread(application->thread());
    m_timer = new QTimer(this);
    m_timer->setInterval(kFlushIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { FlushRepeatedErrors(Now()); });
    if (OnLogThread())
        m_timer->start();
    else
        QMetaObject::invokeMethod(m_timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

SystemLog::~SystemLog()
{
    SystemLog* self = this;
    s_programLog.compare_exchange_strong(self, nullptr);
}

QString SystemLog::GetProgramLogsFolder()
{
    const ProductInfo& product = GetProductInfo();
    CString folder;
    if (GetCommonAppDataFolder(folder, product.companyName, product.productName, "Logs", 0))
        return folder.toQString();
    return GetPathToExe().toQString() + QStringLiteral("/Logs");
}

CString SystemLog::GetBasePath(const QString& logsFolder, int instanceIndex)
{
    return CString(logsFolder + QStringLiteral("/events")) +
           ProgramMultiInstance::GetInstanceSuffix(instanceIndex);
}

QString SystemLog::GetCurrentFileName() const
{
    return m_file.GetCurrentFileName();
}

std::size_t SystemLog::GetRepeatedErrorCount() const
{
    CLock2 lock(m_mutex);
    return m_repeated.size();
}

void SystemLog::SetClockForTesting(std::function<CDateTime()> clock)
{
    CLock2 lock(m_mutex);
    m_clock = std::move(clock);
}

void SystemLog::SetOutput(SystemLogOutput* output)
{
    CLock2 lock(m_mutex);
    m_output = output;
}

void SystemLog::Info(const CString& text, const CDateTime& time)
{
    Entry(kindInformation, text, time, false);
}

void SystemLog::Warning(const CString& text, const CDateTime& time)
{
    Entry(kindWarning, text, time, true);
}

void SystemLog::Error(const CString& text, const CDateTime& time)
{
    Entry(kindError, text, time, true);
}

void SystemLog::ErrorList(const std::vector<CString>& texts, const CDateTime& time)
{
    for (const CString& text : texts)
        Error(text, time);
}

void SystemLog::Entry(int kind, const CString& text, const CDateTime& time, bool showUp)
{
    if (text.IsEmpty())
        return;
    CLock2 lock(m_mutex);
    const CDateTime localTime = time.GetUTCAsLocal();
    EchoLocked([kind, text, localTime, showUp](SystemLogOutput& output) {
        output.MessageOutput(kind, text, localTime, CDateTime());
        if (showUp)
            output.ShowUp();
    });
    WriteLineLocked(kind, text, time, CDateTime());
}

void SystemLog::RepeatedError(int id, const CString& text, const CDateTime& time)
{
    if (text.IsEmpty())
        return;
    CLock2 lock(m_mutex);
    RepeatedEntry& entry = m_repeated[RepeatedKey(id, text.str())];
    if (entry.count == 0)
        entry.firstTime = time;
    ++entry.count;
    entry.lastTime = time;
    if (OnLogThread())
        FlushRepeatedErrors(Now());
}

void SystemLog::FlushRepeatedErrors(const CDateTime& now)
{
    CLock2 lock(m_mutex);
    const bool force = m_repeated.size() > kMaxRepeatedEntries;
    for (auto& [key, entry] : m_repeated)
        FlushEntryLocked(key, entry, now, force);
    if (force)
        m_repeated.clear();
}

void SystemLog::FlushEntryLocked(const RepeatedKey& key, RepeatedEntry& entry, const CDateTime& now,
                                 bool force)
{
    // Times are held as fractions of days; whole milliseconds keep "one second old" exact.
    const double ageSeconds = std::round((now - entry.firstTime).GetInSeconds() * 1000.0) / 1000.0;
    const bool due = ageSeconds >= BackOffSeconds(entry.written);
    if (entry.count > 0 && (force || due)) {
        ++entry.written;
        CString message(key.second);
        if (entry.count > 1)
            message += " (" + OccurrencesSuffix(entry.count) + ")";
        const CDateTime first = entry.firstTime;
        const CDateTime last = entry.lastTime;
        const CDateTime localFirst = first.GetUTCAsLocal();
        const CDateTime localLast = last.IsZero() ? CDateTime() : last.GetUTCAsLocal();
        EchoLocked([message, localFirst, localLast](SystemLogOutput& output) {
            output.MessageOutput(kindError, message, localFirst, localLast);
        });
        WriteLineLocked(kindError, message, first, last);
        EchoLocked([](SystemLogOutput& output) { output.ShowUp(); });
        entry.count = 0;
    } else if (entry.count == 0 && due) {
        entry.written = 0; // a quiet period: the back-off starts again
    }
}

void SystemLog::WriteLineLocked(int kind, const CString& text, const CDateTime& time,
                                const CDateTime& lastTime)
{
    // A log line stands alone: its times carry their dates.
    const auto dateTime = [](const CDateTime& utc) {
        const CDateTime local = utc.GetUTCAsLocal();
        return local.GetDateString(-1) + " " + local.GetTimeString(true);
    };
    CString timeText = dateTime(time);
    if (!lastTime.IsZero() && lastTime != time)
        timeText += " - " + dateTime(lastTime);
    const char letter = "iwe"[std::clamp(kind, 0, 2)];
    try {
        m_file.WriteLog(FormatString("(%s) %c: %s", timeText.GetString(), letter, text.GetString()));
    } catch (const CException& failure) {
        // The line is lost; say so in the pane and go on.
        const CString reason = failure.GetErrorMessage();
        const CDateTime nowLocal = CDateTime::GetUTCSystemTime().GetUTCAsLocal();
        EchoLocked([reason, nowLocal](SystemLogOutput& output) {
            output.MessageOutput(kindError, reason, nowLocal, CDateTime());
        });
    }
}

std::uint32_t SystemLog::GetErrorState() const
{
    CLock2 lock(m_mutex);
    return m_errorState;
}

void SystemLog::SetErrorState(std::uint32_t bits)
{
    CLock2 lock(m_mutex);
    m_errorState |= bits;
    PostStateChange();
}

void SystemLog::ClearErrorState(std::uint32_t bits)
{
    CLock2 lock(m_mutex);
    m_errorState &= ~bits;
    std::erase_if(m_repeated, [this](const auto& item) {
        return (static_cast<std::uint32_t>(item.first.first) & m_errorState) == 0;
    });
    PostStateChange();
}

void SystemLog::ClearOutput()
{
    CLock2 lock(m_mutex);
    EchoLocked([](SystemLogOutput& output) { output.ClearOutput(); });
}

void SystemLog::PostStateChange()
{
    QMetaObject::invokeMethod(
        this, [this] { ApplyStateColours(); }, Qt::QueuedConnection);
}

void SystemLog::ApplyStateColours()
{
    CLock2 lock(m_mutex);
    if (!m_output)
        return;
    if (m_errorState != 0)
        m_output->SetColor(kErrorTextColor, kErrorBackColor);
    else
        m_output->SetColor(0, 0);
}

void SystemLog::EchoLocked(std::function<void(SystemLogOutput&)> call)
{
    if (OnLogThread()) {
        if (m_output)
            call(*m_output);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            CLock2 lock(m_mutex);
            if (m_output)
                call(*m_output);
        },
        Qt::QueuedConnection);
}

CDateTime SystemLog::Now() const
{
    return m_clock ? m_clock() : CDateTime::GetUTCSystemTime();
}

bool SystemLog::OnLogThread() const
{
    return QThread::currentThread() == thread();
}

void ReportSettingsProblemsToEventLog()
{
    SettingsProblemLog::SetSink(
        [](const CString& text) { SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime()); });
}

void ReportListenerErrorsToEventLog()
{
    ListenerErrorLog::SetSink([](const std::string& text) {
        SystemLog::Instance().Error(CString(text), CDateTime::GetUTCSystemTime());
    });
}

void ReportRecoveredSequencesToEventLog()
{
    CNorvalySequenceFile::SetRecoveryReport(
        [](const CString& text) { SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime()); });
}

} // namespace tessaro
