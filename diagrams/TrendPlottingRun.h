#pragma once
// TrendPlottingRun: drives one collector's "Plotting" passes (TrendPlottingPass) on the
// user-interface thread. It opens the wait box ("Plotting", with Cancel), takes the pass's results
// in batches as they queue and hands each to the collector, moves the box on, stops the pass when
// the user cancels and tells the collector when the pass has ended. The box runs events while it
// updates: events that stop or restart the pass, or that destroy the collector (its window
// closed), are coped with. The collector owns its run; the run's destructor stops (joins) a
// running pass. User-interface thread only.
#include "diagrams/TrendPlottingPass.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace tessaro {

class ImageOpeningWaitBox;
class ThermoDoc;

class TrendPlottingRun
{
public:
    using WaitBoxFactory = std::function<std::unique_ptr<ImageOpeningWaitBox>()>;
    // Stores one measured frame.
    using Store = std::function<void(const TrendPlottingPass::Result& result)>;
    // The pass has ended, all its results stored; `cancelledFrom` is the first frame the user's
    // cancel left out, -1 when the pass ran to its end. Called before the wait box closes.
    using Ended = std::function<void(int cancelledFrom)>;

    TrendPlottingRun();
    ~TrendPlottingRun();
    TrendPlottingRun(const TrendPlottingRun&) = delete;
    TrendPlottingRun& operator=(const TrendPlottingRun&) = delete;

    // Where the wait box comes from (a ProgressDialogWaitBox over the active window unless set;
    // none when set to null).
    void SetWaitBoxFactory(WaitBoxFactory factory) { m_waitBoxFactory = std::move(factory); }
    // How the pass reads a frame's picture. Unless set, the snapshot's CreatePicture without
    // computing the arrays: every measure of a pass starts with the filter run
    // (ThermoPicture::UpdateFilters), which computes them from the frame's data.
    void SetPictureReader(TrendPlottingPass::PictureReader reader) { m_reader = std::move(reader); }
    const TrendPlottingPass::PictureReader& GetPictureReader() const { return m_reader; }

    // Stops a running pass and starts one over the frames of the document (a snapshot taken
    // now); `frameCount` is the count the percentages refer to. Nothing starts without frames.
    void Start(ThermoDoc& document, std::vector<int> frames, int frameCount,
               TrendPlottingPass::Measure measure, Store store, Ended ended);
    // Stops a running pass; its undelivered frames are not stored and no end is reported.
    void Stop();
    // Waits for the running pass and stores all its results.
    void Finish();
    // Stores the results the pass has queued; the pass's queued calls run this.
    void Deliver();
    bool IsRunning() const { return m_pass != nullptr; }
    // The frames of the last pass started.
    const std::vector<int>& GetFrames() const { return m_frames; }

private:
    void End();

    WaitBoxFactory m_waitBoxFactory;
    TrendPlottingPass::PictureReader m_reader;
    Store m_store;
    Ended m_ended;
    // Shared: a delivery keeps the box it updates, whose events may destroy this run's owner.
    std::shared_ptr<ImageOpeningWaitBox> m_waitBox;
    std::vector<int> m_frames;
    int m_frameCount = 0;
    int m_cancelledFrom = -1; // the first frame after the user cancelled, -1 while not cancelled
    bool m_delivering = false;
    // A pass stopped while its own results are being delivered (the wait box runs events while it
    // updates): it has ended, and it goes with its wait box when the delivery returns.
    const TrendPlottingPass* m_deliveringPass = nullptr;
    std::shared_ptr<ImageOpeningWaitBox> m_retiredWaitBox;
    // False once this run is destroyed: a delivery whose wait box ran the events that destroyed
    // it returns without touching it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<TrendPlottingPass> m_retiredPass;
    std::unique_ptr<QObject> m_receiver;       // context of the queued deliveries
    std::unique_ptr<TrendPlottingPass> m_pass; // last: destroyed (joined) first
};

} // namespace tessaro
