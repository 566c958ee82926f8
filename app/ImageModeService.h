#pragma once
// ImageModeService: what the application's Tools commands "Picture Subtraction" and "Compose
// Picture" need of the image-combination windows, which live in a layer above the application
// shell. That layer registers one implementation at start-up (Register); without one the two
// commands stay disabled.
//
// User-interface thread only. The service is not owned: it unregisters itself before it goes.
class QWidget;

namespace tessaro {

class ImageModeService
{
public:
    ImageModeService() = default;
    ImageModeService(const ImageModeService&) = delete;
    ImageModeService& operator=(const ImageModeService&) = delete;
    virtual ~ImageModeService();

    // Whether a subtraction or composition window may be opened now.
    virtual bool CanOpenWindows() const = 0;
    // Opens (or brings to the front) the image-subtraction window.
    virtual void OpenSubtraction(QWidget* parent) = 0;
    // Opens a new image-composition window, which first asks for its images.
    virtual void OpenComposition(QWidget* parent) = 0;

    static void Register(ImageModeService* service);
    static void Unregister(const ImageModeService* service);
    static ImageModeService* Get();
};

} // namespace tessaro
