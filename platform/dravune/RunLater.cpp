#include "platform/dravune/RunLater.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tessaro {

RunLater* RunLater::Instance(bool onlyIfExists)
{
    static RunLater* const service = new RunLater(); // never destroyed: calls may outlive statics
    std::scoped_lock lock(service->m_mutex);
    if (!service->IsActiveLocked()) {
        if (onlyIfExists)
            return nullptr;
        service->m_receiver = std::make_unique<QObject>();
        if (auto* app = QCoreApplication::instance(); app && service->m_receiver->thread() != app->thread())
            service->m_receiver->moveToThread(app->thread());
        service->m_generation = ++service->m_lastGeneration;
    }
    return service;
}

void RunLater::Dispose()
{
    RunLater* service = Instance(true);
    if (!service)
        return;
    std::unique_ptr<QObject> receiver;
    {
        std::scoped_lock lock(service->m_mutex);
        service->m_generation = 0;
        receiver = std::move(service->m_receiver);
    }
    // Destroying the receiver (outside the lock: dropped calls release their objects, whose
    // destructors may post again) removes the calls queued for it; calls queued for a context
    // object see the generation change and do nothing.
}

bool RunLater::IsUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool RunLater::PostponeToMessageQueue(const CRefcountPtr<RunLaterObject>& call, QObject* context)
{
    if (!call)
        return false;
    return Post([call] { call->Run(); }, context);
}

bool RunLater::Post(std::function<void()> call, QObject* context)
{
    if (!call)
        return false;
    std::scoped_lock lock(m_mutex);
    if (!IsActiveLocked())
        return false;
    QObject* target = context ? context : m_receiver.get();
    const unsigned generation = m_generation;
    return QMetaObject::invokeMethod(
        target,
        [generation, call = std::move(call)] {
            // Instance takes the service's lock, which Post held while queuing this call: that
            // orders this run after everything the queuing thread did before. Qt's queue does so
            // as well, but through locks of its own that the thread sanitizer cannot see.
            const RunLater* service = Instance(true);
            if (service && service->m_generation == generation)
                call();
        },
        Qt::QueuedConnection);
}

bool RunLater::RunOnUiThread(std::function<void()> call, QObject* context)
{
    if (!call)
        return false;
    if (IsUiThread()) {
        call();
        return true;
    }
    return Post(std::move(call), context);
}

} // namespace tessaro
