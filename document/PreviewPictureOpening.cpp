// The open command's road into the preview picture windows: the files chosen with "Open in
// Preview" (or visual pictures while an image is open) go to the window that shows visual
// pictures and the one that shows infrared pictures, each made when missing.
#include "app/ImageOpening.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"

namespace tessaro {

namespace {

struct Target
{
    PreviewPictureWindow* window = nullptr;
    std::unique_ptr<PreviewPictureWindow> made; // a window made here, not yet shown
    CString path;                               // the first path it took
    bool visual = false;
    bool took = false;

    PreviewPictureWindow& Get()
    {
        if (!window) {
            made = std::make_unique<PreviewPictureWindow>(GetThermoDocInstance());
            window = made.get();
        }
        return *window;
    }
    // Each window takes pictures of its own kind only.
    bool Offer(const CString& file, bool asVisual)
    {
        PreviewPictureItemPtr item =
            asVisual ? CreateVisualPreviewItem(file) : CreateInfraredPreviewItem(file);
        if (!item)
            return false;
        Get().AddItem(item);
        if (!took) {
            took = true;
            path = file;
            visual = asVisual;
        }
        return true;
    }
    void Show()
    {
        if (took && window->ShowItem(path, visual)) {
            window->raise();
            window->show();
        }
        if (made)
            KeepIfShown(std::move(made));
    }
};

bool OpenInPreviewWindows(const ImageOpening::OpenChoice& choice)
{
    Target visualWindow;
    Target infraredWindow;
    visualWindow.window = FindPreviewPictureWindow(1);
    infraredWindow.window = FindPreviewPictureWindow(2);
    for (const QString& file : choice.paths) {
        const CString path(file);
        if (choice.visualImage)
            visualWindow.Offer(path, true) || infraredWindow.Offer(path, false);
        else
            infraredWindow.Offer(path, false) || visualWindow.Offer(path, true);
    }
    visualWindow.Show();
    infraredWindow.Show();
    return visualWindow.took || infraredWindow.took;
}

struct Registration
{
    Registration() { ImageOpening::SetDefaultPreviewOpener(&OpenInPreviewWindows); }
};
const Registration registration;

} // namespace

} // namespace tessaro
