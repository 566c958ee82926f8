#pragma once
// ImageModeWindows: opens the image-subtraction and image-composition windows for the Tools
// commands "Picture Subtraction" and "Compose Picture" (registered as the application's
// ImageModeService at start-up). Each window is a top-level frame over the main window holding
// its document and view; one such window is open at a time: asking for either while one is open
// brings the open one to the front.
// Threads: user-interface thread only.
#include "app/ImageModeService.h"

class QWidget;

namespace tessaro {

class CSDIPreviewFrame;

class ImageModeWindows final : public ImageModeService
{
public:
    bool CanOpenWindows() const override { return true; }
    void OpenSubtraction(QWidget* parent) override;
    void OpenComposition(QWidget* parent) override;

    // The window opened (or the one already open); null when a new composition window closed at
    // once because no image was chosen.
    static CSDIPreviewFrame* OpenSubtractionWindow(QWidget* parent);
    static CSDIPreviewFrame* OpenCompositionWindow(QWidget* parent);
    // The open subtraction or composition window, or null.
    static CSDIPreviewFrame* GetOpenWindow();
};

} // namespace tessaro
