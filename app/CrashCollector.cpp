/*
 * Installs one handler for five fatal signals that writes a text file about the crash. Activate
 * fills g_state and saves the earlier signal actions there; the handler only reads that state and
 * takes no lock, because locking or allocating could hang a process that is already broken.
 * FindNewCrashFiles and MarkReported work on file names alone, so the names made in WriteCrashFile
 * and the suffix tests must change together.
 */
#include "app/CrashCollector.h"

#include "platform/dravune/DravunePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace tessaro {

namespace {

constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kPathCapacity = 4096;
constexpr std::size_t kTextCapacity = 512;
constexpr int kMaxFrames = 128;
const char* const kNewSuffix = ".txt";
const char* const kReportedSuffix = ".reported.txt";

// Everything the handler reads is prepared here beforehand; it is written only while the handlers
// are not installed (Activate swaps them out first), so the handler sees a consistent state.
struct CrashState
{
    char folder[kPathCapacity] = {};
    char programText[kTextCapacity] = {};
    bool active = false;
    std::array<struct sigaction, kSignals.size()> previous{};
    std::array<char, 64 * 1024> altStack{};
};

CrashState g_state;
std::mutex g_activationMutex; // guards Activate/Deactivate against each other

// Async-signal-safe helpers: no allocation, no locale, no stdio.
std::size_t Append(char* buffer, std::size_t used, std::size_t capacity, const char* text)
{
    // One byte stays free for the ending null: with capacity 4, "abcdef" is cut to "abc" and 3 is
    // returned. The caller must pass used below capacity.
    while (*text && used + 1 < capacity)
        buffer[used++] = *text++;
    buffer[used] = '\0';
    return used;
}

std::size_t AppendNumber(char* buffer, std::size_t used, std::size_t capacity, unsigned long long value)
{
    // The digits come out lowest first, 407 as 7, 0, 4, and are turned round below; the do loop
    // makes 0 print as "0". A 64-bit value has at most 20 digits, so 24 places also hold the null.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < 24);
    char reversed[24];
    for (int i = 0; i < count; ++i)
        reversed[i] = digits[count - 1 - i];
    reversed[count] = '\0';
    return Append(buffer, used, capacity, reversed);
}

void WriteAll(int fd, const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0) {
        // A write may take only part of the text, so the loop goes on from where it stopped; an
        // interrupted call is repeated, any other error drops the rest.
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "fatal signal";
    }
}

void WriteCrashFile(int signal)
{
    const unsigned long long seconds = static_cast<unsigned long long>(::time(nullptr));
    const unsigned long long pid = static_cast<unsigned long long>(::getpid());

    // The file name adds at most 52 bytes to the folder (7 + 20 + 1 + 20 + 4), within the 64 that
    // Activate keeps free.
    char finalPath[kPathCapacity + 64];
    std::size_t used = Append(finalPath, 0, sizeof(finalPath), g_state.folder);
    used = Append(finalPath, used, sizeof(finalPath), "/crash-");
    used = AppendNumber(finalPath, used, sizeof(finalPath), seconds);
    used = Append(finalPath, used, sizeof(finalPath), "-");
    used = AppendNumber(finalPath, used, sizeof(finalPath), pid);
    used = Append(finalPath, used, sizeof(finalPath), kNewSuffix);
    // The ".part" ending keeps an unfinished file out of FindNewCrashFiles, which looks for names
    // ending in ".txt"; the rename therefore has to stay after the last write.
    char partPath[kPathCapacity + 80];
    Append(partPath, Append(partPath, 0, sizeof(partPath), finalPath), sizeof(partPath), ".part");

    // O_EXCL makes the call fail rather than write over an existing file; then no crash file is
    // made, but the signal still ends the process.
    const int fd = ::open(partPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[256];
    WriteAll(fd, g_state.programText);
    WriteAll(fd, "\n");
    std::size_t n = Append(line, 0, sizeof(line), "signal: ");
    n = AppendNumber(line, n, sizeof(line), static_cast<unsigned long long>(signal));
    n = Append(line, n, sizeof(line), " ");
    n = Append(line, n, sizeof(line), SignalName(signal));
    Append(line, n, sizeof(line), "\n");
    WriteAll(fd, line);
    n = Append(line, 0, sizeof(line), "process: ");
    n = AppendNumber(line, n, sizeof(line), pid);
    n = Append(line, n, sizeof(line), "\ntime (seconds since 1970, UTC): ");
    n = AppendNumber(line, n, sizeof(line), seconds);
    Append(line, n, sizeof(line), "\ncall stack:\n");
    WriteAll(fd, line);
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
    ::rename(partPath, finalPath);
}

void OnFatalSignal(int signal)
{
    static volatile std::sig_atomic_t handling = 0;
    // A different fatal signal raised by the writing itself finds the flag set and goes straight
    // to the default action, so the handler cannot start over.
    if (handling == 0) {
        handling = 1;
        WriteCrashFile(signal);
    }
    // End the process the way the signal would have ended it.
    struct sigaction action
    {};
    // The signal is blocked while its own handler runs, so the raise below leaves it pending; it
    // takes effect, with the default action, when the handler returns.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void RestorePrevious()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_state.previous[i], nullptr);
}

} // namespace

bool CrashCollector::Activate(const QString& folder, const QString& programText)
{
    std::scoped_lock lock(g_activationMutex);
    if (!EnsureFolder(folder))
        return false;
    const QByteArray folderBytes = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    // A folder refused here leaves the handlers of an earlier call in force, with their old folder
    // and text.
    if (folderBytes.size() + 64 >= static_cast<qsizetype>(kPathCapacity) || folderBytes.contains('\0'))
        return false;

    // Without this step a second call would save OnFatalSignal itself as the previous action, and
    // Deactivate would put that back instead of the original one.
    if (g_state.active) {
        RestorePrevious();
        g_state.active = false;
    }
    std::memset(g_state.folder, 0, sizeof(g_state.folder));
    std::memcpy(g_state.folder, folderBytes.constData(), static_cast<std::size_t>(folderBytes.size()));
    std::memset(g_state.programText, 0, sizeof(g_state.programText));
    const QByteArray text = programText.toUtf8().left(static_cast<qsizetype>(kTextCapacity) - 1);
    std::memcpy(g_state.programText, text.constData(), static_cast<std::size_t>(text.size()));

    // The first backtrace call loads the unwinder; do it now, not inside the handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    stack_t stack{};
    stack.ss_sp = g_state.altStack.data();
    stack.ss_size = g_state.altStack.size();
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr);

    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction action
        {};
        action.sa_handler = &OnFatalSignal;
        sigemptyset(&action.sa_mask);
        // On a stack overflow the normal stack has no room left for the handler, so it must run on
        // the one set above.
        action.sa_flags = SA_ONSTACK;
        // If the third signal fails, the first two are put back and active stays false, even when
        // an earlier call had succeeded.
        if (::sigaction(kSignals[i], &action, &g_state.previous[i]) != 0) {
            for (std::size_t j = 0; j < i; ++j)
                ::sigaction(kSignals[j], &g_state.previous[j], nullptr);
            return false;
        }
    }
    g_state.active = true;
    return true;
}

void CrashCollector::Deactivate()
{
    std::scoped_lock lock(g_activationMutex);
    if (!g_state.active)
        return;
    RestorePrevious();
    g_state.active = false;
}

bool CrashCollector::IsActive()
{
    std::scoped_lock lock(g_activationMutex);
    return g_state.active;
}

QStringList CrashCollector::FindNewCrashFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    // The pattern also matches reported files, which the loop drops. Sorting by name gives time
    // order because the seconds come first and have equally many digits.
    const QStringList names =
        dir.entryList({QStringLiteral("crash-*") + QLatin1String(kNewSuffix)}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        if (!name.endsWith(QLatin1String(kReportedSuffix)))
            files.append(dir.filePath(name));
    return files;
}

void CrashCollector::MarkReported(const QStringList& files)
{
    const QString newSuffix = QLatin1String(kNewSuffix);
    for (const QString& file : files) {
        if (!file.endsWith(newSuffix) || file.endsWith(QLatin1String(kReportedSuffix)))
            continue;
        // "crash-1700000000-42.txt" becomes "crash-1700000000-42.reported.txt". A failed rename is
        // ignored, so that file is found as new again.
        const QString reported = file.left(file.size() - newSuffix.size()) + QLatin1String(kReportedSuffix);
        QFile::rename(file, reported);
    }
}

} // namespace tessaro
