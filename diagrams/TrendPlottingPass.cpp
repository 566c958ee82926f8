/*
 * Measures the frames one after another on a worker thread and hands the values over through a
 * queue guarded by a mutex. Run adds results, TakeResults empties the queue, and the callback
 * tells the receiver when to look. Cancellation is a flag that Run checks before each frame.
 */
#include "diagrams/TrendPlottingPass.h"

namespace tessaro {

TrendPlottingPass::TrendPlottingPass(FramePictureSnapshot snapshot, std::vector<int> frames,
                                     PictureReader reader, Measure measure,
                                     std::function<void()> resultsWaiting)
    : m_snapshot(std::move(snapshot)), m_frames(std::move(frames)), m_reader(std::move(reader)),
      m_measure(std::move(measure)), m_resultsWaiting(std::move(resultsWaiting)), m_thread([this] { Run(); })
{}

TrendPlottingPass::~TrendPlottingPass()
{
    // The callback can still run until the join returns, so whatever it uses must outlive the
    // pass.
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void TrendPlottingPass::Cancel()
{
    std::scoped_lock lock(m_mutex);
    m_cancelled = true;
}

std::vector<TrendPlottingPass::Result> TrendPlottingPass::TakeResults()
{
    std::scoped_lock lock(m_mutex);
    // Emptying the queue also makes Run announce the next result again.
    return std::exchange(m_results, {});
}

void TrendPlottingPass::WaitForResults()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_done || !m_results.empty(); });
}

bool TrendPlottingPass::IsDone() const
{
    std::scoped_lock lock(m_mutex);
    return m_done;
}

void TrendPlottingPass::Run()
{
    for (const int frame : m_frames) {
        {
            std::scoped_lock lock(m_mutex);
            if (m_cancelled)
                break;
        }
        Result result;
        result.frame = frame;
        result.image = m_snapshot.GetFrame(frame);
        CRefcountPtr<ThermoPicture> picture;
        try {
            picture = m_reader(m_snapshot, frame);
            if (picture) {
                // May throw with the vector half filled, hence the clear() in the handler.
                m_measure(*picture, result.values);
                result.readable = true;
            }
        } catch (const std::exception&) {
            // A frame that cannot be read or measured has no values.
            result.values.clear();
            result.readable = false;
        }
        picture = nullptr; // one frame's picture at a time
        bool first = false;
        {
            std::scoped_lock lock(m_mutex);
            // Three results queued before a take cause one callback, not three.
            first = m_results.empty();
            m_results.push_back(std::move(result));
        }
        m_changed.notify_all();
        // Called without the lock, so that the callback may itself call TakeResults.
        if (first && m_resultsWaiting)
            m_resultsWaiting();
    }
    {
        std::scoped_lock lock(m_mutex);
        // Set after the last result is queued: once IsDone() returns true, one more TakeResults
        // gets everything left.
        m_done = true;
    }
    m_changed.notify_all();
    if (m_resultsWaiting)
        m_resultsWaiting();
}

} // namespace tessaro
