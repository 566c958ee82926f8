/*
 * Builds one message per distinct settings problem and passes it to the installed sink, or keeps
 * it until there is one. Report and SetSink change the shared state under its mutex but call the
 * sink only after unlocking.
 */
#include "platform/dravune/SettingsProblemLog.h"

#include <mutex>
#include <set>
#include <vector>

namespace tessaro {

namespace {

struct ProblemState
{
    std::mutex mutex; // guards every member below
    SettingsProblemLog::Sink sink;
    std::set<QString> reported;
    std::vector<CString> pending;
};

ProblemState& State()
{
    // Built on first use, so a report made during early start-up already finds it.
    static ProblemState state;
    return state;
}

} // namespace

void SettingsProblemLog::Report(const CString& section, const char* key, const QString& storedText,
                                const QString& reason, const QString& used)
{
    const QString name = section.IsEmpty() ? QString::fromUtf8(key)
                                           : section.toQString() + QLatin1Char('\\') + QString::fromUtf8(key);
    // The stored text is outside input: it is shown quoted and cut short, never used as a format.
    QString shown = storedText;
    if (shown.size() > 80)
        shown = shown.left(80) + QStringLiteral("...");
    // The four-argument arg replaces all places in one pass, so a "%1" inside the stored text is
    // left alone.
    const CString text(
        QStringLiteral("The setting %1 \"%2\" %3; %4 is used instead.").arg(name, shown, reason, used));

    // Copied under the lock and called outside it: a sink that itself reports a problem would
    // otherwise block on the mutex this thread holds.
    Sink sink;
    {
        ProblemState& state = State();
        std::scoped_lock lock(state.mutex);
        // The zero character keeps name and text apart, so "ab" with "c" differs from "a" with
        // "bc". The full text counts, not the shortened one.
        if (!state.reported.insert(name + QChar(0) + storedText).second)
            return;
        if (!state.sink) {
            state.pending.push_back(text);
            return;
        }
        sink = state.sink;
    }
    sink(text);
}

void SettingsProblemLog::SetSink(Sink sink)
{
    std::vector<CString> pending;
    {
        ProblemState& state = State();
        std::scoped_lock lock(state.mutex);
        state.sink = sink;
        // Removing the sink leaves the kept messages for the next one.
        if (sink)
            pending.swap(state.pending);
    }
    for (const CString& text : pending)
        sink(text);
}

void SettingsProblemLog::Reset()
{
    ProblemState& state = State();
    std::scoped_lock lock(state.mutex);
    state.reported.clear();
    state.pending.clear();
}

} // namespace tessaro
