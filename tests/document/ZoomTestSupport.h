#pragma once
// Fixtures of the zoom and drawing tests: a document showing a thermogram of a chosen size, and
// a viewport that records what the zoom code asks of the view.
#include "document/ThermoDoc.h"
#include "document/ZoomViewport.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaro::test {

// Shows a new thermogram of the size (a temperature gradient) as the document's picture.
inline void ShowThermoOfSize(ThermoDoc& document, int width, int height)
{
    CThermoPtr thermo = SyntheticScenes::TemperatureGradient(width, height);
    ASSERT_TRUE(document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(thermo)), 1));
}

inline void ShowThermo(ThermoDoc& document, const CThermoPtr& thermo)
{
    ASSERT_TRUE(document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(thermo)), 1));
}

// A view of a fixed client size whose scroll position is unclamped, recording fit-to-window
// switches and update locks. Fit to window starts off.
class FakeZoomViewport : public ZoomViewport
{
public:
    explicit FakeZoomViewport(QSize client = QSize(400, 300), int dpi = 96) : client(client), dpi(dpi) {}

    QPoint GetScrollPosition() const override { return scroll; }
    void ScrollToPosition(const QPoint& position) override { scroll = position; }
    QSize GetClientSize() const override { return client; }
    int GetDpi() const override { return dpi; }
    void SetFitToWindow(bool fit) override
    {
        fitCalls.push_back(fit);
        fitToWindow = fit;
    }
    bool IsFitToWindow() const override { return fitToWindow; }
    void LockWindowUpdate(bool lock) override { lockCalls.push_back(lock); }

    QSize client;
    int dpi;
    QPoint scroll;
    bool fitToWindow = false;
    std::vector<bool> fitCalls;
    std::vector<bool> lockCalls;
};

} // namespace tessaro::test
