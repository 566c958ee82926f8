#pragma once
// TrendPlottingPass: the thread of a sequence trend's "Plotting" pass. It reads the pictures of
// the listed frames from a snapshot of the document (so the document keeps working on the
// user-interface thread), measures each with the given function and queues the values; the
// user-interface thread takes them in batches. Only one frame's picture is held at a time.
// Create, cancel, take results and destroy on the user-interface thread; the destructor cancels
// and joins the thread.
#include "document/FramePictureSnapshot.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tessaro {

class TrendPlottingPass
{
public:
    using PictureReader =
        std::function<CRefcountPtr<ThermoPicture>(FramePictureSnapshot& snapshot, int frame)>;
    // Measures the picture into the values (runs on the pass's thread).
    using Measure = std::function<void(ThermoPicture& picture, std::vector<double>& values)>;

    struct Result
    {
        int frame = -1;
        const CPreloadImage* image = nullptr; // the frame measured, to check it is still at `frame`
        bool readable = false;
        std::vector<double> values;
    };

    // Starts the thread. `resultsWaiting` is called on the pass's thread when results wait where
    // there were none.
    TrendPlottingPass(FramePictureSnapshot snapshot, std::vector<int> frames, PictureReader reader,
                      Measure measure, std::function<void()> resultsWaiting);
    ~TrendPlottingPass();
    TrendPlottingPass(const TrendPlottingPass&) = delete;
    TrendPlottingPass& operator=(const TrendPlottingPass&) = delete;

    // Asks the thread to stop after the frame it is measuring.
    void Cancel();
    // The results queued so far, in frame order.
    std::vector<Result> TakeResults();
    // Blocks until results wait or the thread has ended.
    void WaitForResults();
    // True once the thread has handled its last frame or stopped.
    bool IsDone() const;

private:
    void Run();

    FramePictureSnapshot m_snapshot; // the pass's thread only
    const std::vector<int> m_frames;
    const PictureReader m_reader;
    const Measure m_measure;
    const std::function<void()> m_resultsWaiting;

    mutable std::mutex m_mutex; // guards m_results, m_cancelled, m_done
    std::condition_variable m_changed;
    std::vector<Result> m_results;
    bool m_cancelled = false;
    bool m_done = false;
    std::thread m_thread; // last: starts when everything above is in place
};

} // namespace tessaro
