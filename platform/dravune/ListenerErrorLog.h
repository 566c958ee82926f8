#pragma once
// ListenerErrorLog: where an exception a listener threw is reported when it reaches the code that
// notified at the boundary to the event loop (a posted event, a timer slot): Guard runs such a
// notification and reports what it throws, so the error never unwinds into Qt's event loop. The
// event source has told the other listeners before it passes the exception on. Each distinct
// text is reported once per program run, so a listener that fails on every live frame does not
// flood the event log; the number of distinct texts kept is bounded.
//
// The program's event log lives above this layer: the application installs a sink at start-up.
// Without a sink the text goes to the standard error stream.
//
// Threads: any thread; one mutex guards the sink and the reported set.
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace tessaro {

class ListenerErrorLog
{
public:
    using Sink = std::function<void(const std::string& text)>;

    // The most distinct texts remembered; later new texts are no longer reported.
    static constexpr std::size_t MaxTexts = 256;

    // Reports the error text of a listener unless the same text was reported before.
    static void Report(const char* what)
    {
        const std::string text = std::string("A listener failed: ") + (what ? what : "unknown error");
        Sink sink;
        {
            State& state = GetState();
            std::scoped_lock lock(state.mutex);
            if (state.reported.size() >= MaxTexts || !state.reported.insert(text).second)
                return;
            sink = state.sink;
        }
        if (sink)
            sink(text);
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    }

    // Runs the notification and reports an exception it throws instead of passing it on.
    template <class Notify>
    static void Guard(Notify&& notify)
    {
        try {
            notify();
        } catch (const std::exception& error) {
            Report(error.what());
        } catch (...) {
            Report(nullptr);
        }
    }

    // Installs the sink (an empty function removes it).
    static void SetSink(Sink sink)
    {
        State& state = GetState();
        std::scoped_lock lock(state.mutex);
        state.sink = std::move(sink);
    }

    // Forgets the texts reported so far (tests).
    static void Reset()
    {
        State& state = GetState();
        std::scoped_lock lock(state.mutex);
        state.reported.clear();
    }

private:
    struct State
    {
        std::mutex mutex; // guards the members below
        Sink sink;
        std::set<std::string> reported;
    };

    static State& GetState()
    {
        static State state;
        return state;
    }
};

} // namespace tessaro
