#pragma once
// A template preview renderer for tests: it counts its calls and the calls made on the
// user-interface thread (which it refuses), tells when a preview starts, and while closed makes
// each preview wait until the gate opens or the previews end. Its previews are filled with a
// colour.
#include "platform/dravune/RunLater.h"
#include "platform/quillet/CReportTemplatePreviews.h"

#include <QColor>
#include <QImage>

#include <atomic>
#include <chrono>
#include <semaphore>

namespace tessaro::test {

struct FakePreviewRenderer
{
    std::atomic<int> calls{0};
    std::atomic<int> uiThreadCalls{0};
    std::atomic<bool> closed{false};
    std::atomic<bool> fails{false};
    std::counting_semaphore<64> started{0};
    std::counting_semaphore<64> gate{0};
    std::atomic<QRgb> colour{qRgb(255, 0, 0)};

    CReportTemplatePreviews::Renderer Make()
    {
        return [this](const CString&, std::stop_token stop, CString& error) {
            ++calls;
            if (RunLater::IsUiThread()) {
                ++uiThreadCalls;
                error = "made on the user-interface thread";
                return QImage();
            }
            started.release();
            while (closed && !gate.try_acquire_for(std::chrono::milliseconds(20)))
                if (stop.stop_requested())
                    return QImage();
            if (fails) {
                error = "the converter failed";
                return QImage();
            }
            QImage page(40, 56, QImage::Format_RGB32);
            page.fill(QColor(colour.load()));
            return page;
        };
    }
    // Waits (bounded) until a preview has started.
    bool WaitStarted() { return started.try_acquire_for(std::chrono::seconds(60)); }
};

} // namespace tessaro::test
