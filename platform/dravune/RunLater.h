#pragma once
// RunLater: the deferred-call service. Any thread hands it a call; the call runs later, in posting
// order, on the user-interface thread, from its event loop. A call given a context object is
// dropped when that object is destroyed before the call's turn (the object must live on the
// user-interface thread). After Dispose (program shut-down) pending calls are dropped and new
// ones are refused.
#include "platform/dravune/RefCount.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tessaro {

// A reference-counted deferred operation. The service holds a reference until Run has returned
// (or the call was dropped), so the object may be released by its creator right after posting.
class RunLaterObject : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Runs on the user-interface thread.
    virtual void Run() = 0;
};

class RunLater
{
public:
    // The service. With onlyIfExists false it is created on first use (normally at start-up on
    // the user-interface thread; a first use on another thread works too). With onlyIfExists true,
    // null when it does not exist (not yet created, or disposed).
    static RunLater* Instance(bool onlyIfExists = false);

    // Shuts the service down: pending calls are dropped and later posts are refused until the
    // service is created again. Call on the user-interface thread.
    static void Dispose();

    // True on the user-interface thread (the thread of the application object).
    static bool IsUiThread();

    // Queues call->Run(). False (and nothing queued) when call is null or the service is disposed.
    bool PostponeToMessageQueue(const CRefcountPtr<RunLaterObject>& call, QObject* context = nullptr);

    // Queues a function. The same rules as above; context may be null.
    bool Post(std::function<void()> call, QObject* context = nullptr);

    // Runs the call at once on the user-interface thread, else queues it (see Post).
    bool RunOnUiThread(std::function<void()> call, QObject* context = nullptr);

private:
    RunLater() = default;
    bool IsActiveLocked() const { return m_generation != 0; }

    // The service object itself is never destroyed, so a pointer to it stays valid across Dispose.
    std::mutex m_mutex;                    // guards m_receiver and m_generation's changes
    std::unique_ptr<QObject> m_receiver;   // on the user-interface thread; target of calls without context
    std::atomic<unsigned> m_generation{0}; // 0 while disposed; queued calls run only in their generation
    unsigned m_lastGeneration = 0;
};

} // namespace tessaro
