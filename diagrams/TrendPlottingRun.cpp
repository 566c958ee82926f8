#include "diagrams/TrendPlottingRun.h"

#include "app/ImageOpeningWaitBox.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/RunLater.h"

#include <QApplication>
#include <QObject>

#include <algorithm>

namespace tessaro {

TrendPlottingRun::TrendPlottingRun()
    : m_waitBoxFactory([] { return std::make_unique<ProgressDialogWaitBox>(QApplication::activeWindow()); }),
      m_reader([](FramePictureSnapshot& snapshot, int frame) {
          return snapshot.CreatePicture(frame, NorvalyLoadContext{}, false);
      }),
      m_receiver(std::make_unique<QObject>())
{}

TrendPlottingRun::~TrendPlottingRun()
{
    *m_alive = false;
    Stop();
    // A pass retired under its own delivery may still post to the receiver: it is joined first.
    m_retiredPass.reset();
}

void TrendPlottingRun::Start(ThermoDoc& document, std::vector<int> frames, int frameCount,
                             TrendPlottingPass::Measure measure, Store store, Ended ended)
{
    Stop();
    m_frames = std::move(frames);
    m_frameCount = frameCount;
    m_cancelledFrom = -1;
    m_store = std::move(store);
    m_ended = std::move(ended);
    if (m_frames.empty())
        return;
    if (m_waitBoxFactory)
        m_waitBox = m_waitBoxFactory();
    if (m_waitBox)
        m_waitBox->BeginWait(TranslateText("S0078", "Plotting"));
    QObject* receiver = m_receiver.get();
    auto deliver = [this, receiver] {
        if (RunLater* later = RunLater::Instance())
            later->Post([this] { Deliver(); }, receiver);
    };
    m_pass = std::make_unique<TrendPlottingPass>(FramePictureSnapshot::Take(document), m_frames, m_reader,
                                                 std::move(measure), deliver);
}

void TrendPlottingRun::Deliver()
{
    if (!m_pass || m_delivering)
        return;
    // The wait box may run queued calls while it updates: those find m_delivering set, and this
    // loop takes what they would have taken.
    m_delivering = true;
    TrendPlottingPass* const pass = m_pass.get();
    m_deliveringPass = pass;
    bool done = false;
    bool stopped = false;
    for (;;) {
        // Done is read first: every result queued before the end is then among those taken.
        done = pass->IsDone();
        const std::vector<TrendPlottingPass::Result> results = pass->TakeResults();
        for (const TrendPlottingPass::Result& result : results) {
            if (m_cancelledFrom >= 0)
                break;
            if (const Store store = m_store)
                store(result);
            const int percent = int(result.frame * 100.0 / std::max(1, m_frameCount));
            const std::shared_ptr<bool> alive = m_alive;
            const std::shared_ptr<ImageOpeningWaitBox> waitBox = m_waitBox;
            const bool goOn = !waitBox || waitBox->UpdateWait(percent);
            if (!*alive)
                return; // the box's events destroyed this run (its window closed)
            // The events the wait box ran may have stopped this pass (values changed, the
            // collector restarted): its remaining results are void.
            if (m_pass.get() != pass) {
                stopped = true;
                break;
            }
            if (!goOn) {
                m_cancelledFrom = result.frame + 1;
                pass->Cancel();
            }
        }
        if (stopped || done || results.empty())
            break;
    }
    m_delivering = false;
    m_deliveringPass = nullptr;
    if (stopped) {
        m_retiredPass.reset();
        m_retiredWaitBox.reset();
        // A pass started meanwhile found this delivery running: its results wait to be taken.
        if (m_pass)
            Deliver();
        return;
    }
    if (done)
        End();
}

void TrendPlottingRun::End()
{
    m_pass.reset();
    const std::shared_ptr<ImageOpeningWaitBox> waitBox = std::move(m_waitBox);
    const Ended ended = std::move(m_ended);
    m_store = nullptr;
    const std::shared_ptr<bool> alive = m_alive;
    if (ended)
        ended(m_cancelledFrom);
    if (*alive && waitBox)
        waitBox->UpdateWait(100);
}

void TrendPlottingRun::Finish()
{
    const std::shared_ptr<bool> alive = m_alive;
    while (m_pass && !m_delivering) {
        m_pass->WaitForResults();
        Deliver();
        if (!*alive)
            return;
    }
}

void TrendPlottingRun::Stop()
{
    if (m_pass && m_pass.get() == m_deliveringPass) {
        // Called from inside the delivery of this pass's results: the pass ends now (it no
        // longer measures with what its owner is about to change), while its object and the
        // wait box in use stay until the delivery returns.
        m_pass->Cancel();
        while (!m_pass->IsDone()) {
            m_pass->WaitForResults();
            m_pass->TakeResults();
        }
        m_retiredPass = std::move(m_pass);
        m_retiredWaitBox = std::move(m_waitBox);
    }
    m_pass.reset(); // cancels and joins
    m_waitBox.reset();
    m_store = nullptr;
    m_ended = nullptr;
}

} // namespace tessaro
