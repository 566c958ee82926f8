/*
 * Opens both kinds of window along one path: look for an open window, otherwise create the
 * document, let MakeWindow join it with its view in a frame, then start the initial update.
 * OpenWindow holds the one pointer that both kinds share, which is what limits them to one window
 * at a time. A static initializer at the end registers the service.
 */
#include "modes/ImageModeWindows.h"

#include "app/SharedHelpers.h"
#include "modes/CComposeDoc.h"
#include "modes/CComposeView.h"
#include "modes/CSDIPreviewView.h"
#include "modes/CSubtractDoc.h"
#include "modes/CSubtractView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace tessaro {

namespace {

// The QPointer becomes null by itself when the frame is deleted, so no closing code has to reset
// it.
QPointer<CSDIPreviewFrame>& OpenWindow()
{
    static QPointer<CSDIPreviewFrame> window;
    return window;
}

// A new window over `parent` holding the document and the view, sized to most of the screen.
CSDIPreviewFrame* MakeWindow(QWidget* parent, Document* document, std::unique_ptr<View> view,
                             const CString& title)
{
    auto* frame = new CSDIPreviewFrame(parent);
    frame->setWindowFlag(Qt::Window, true);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->SetAddToTitle(false);
    frame->SetTitle(title);
    frame->setObjectName(view->objectName() + "Frame");
    document->setParent(frame); // the window owns its document
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    // Nine tenths of the available area: 1920 x 1040 gives 1728 x 936.
    frame->resize(available * 9 / 10);
    // The view is attached while the unique_ptr still holds it; after the move below, view.get()
    // would be null.
    document->AddView(view.get());
    frame->InsertView(std::move(view));
    // Recorded before the caller runs InitialUpdateFrame, so GetOpenWindow already finds the frame
    // during that update.
    OpenWindow() = frame;
    return frame;
}

} // namespace

CSDIPreviewFrame* ImageModeWindows::GetOpenWindow()
{
    CSDIPreviewFrame* frame = OpenWindow();
    // A frame that is being destroyed counts as closed, so a new window can be opened instead of
    // activating a dying one.
    return frame && !frame->IsBeingDestroyed() ? frame : nullptr;
}

CSDIPreviewFrame* ImageModeWindows::OpenSubtractionWindow(QWidget* parent)
{
    if (CSDIPreviewFrame* open = GetOpenWindow()) {
        open->ActivateFrame();
        return open;
    }
    auto* document = new CSubtractDoc();
    CSDIPreviewFrame* frame = MakeWindow(parent, document, std::make_unique<CSubtractView>(),
                                         TranslateText("M0088", "Picture Subtraction"));
    // Set before the initial update, from the frame size less 80 pixels of height: 1728 x 936
    // gives 1728 x 856.
    document->SetMaximumClientSize(frame->size() - QSize(0, 80));
    frame->InitialUpdateFrame(document, true);
    return frame;
}

CSDIPreviewFrame* ImageModeWindows::OpenCompositionWindow(QWidget* parent)
{
    if (CSDIPreviewFrame* open = GetOpenWindow()) {
        open->ActivateFrame();
        return open;
    }
    auto* document = new CComposeDoc();
    CSDIPreviewFrame* frame = MakeWindow(parent, document, std::make_unique<CComposeView>(),
                                         TranslateText("M0089", "Compose Picture"));
    // The update can close the window, so `frame` must not be used after this call; the pointer is
    // fetched again instead.
    frame->InitialUpdateFrame(document, false);
    // Without images the view has closed its window already.
    CSDIPreviewFrame* open = GetOpenWindow();
    if (open)
        open->ActivateFrame();
    return open;
}

void ImageModeWindows::OpenSubtraction(QWidget* parent)
{
    OpenSubtractionWindow(parent);
}

void ImageModeWindows::OpenComposition(QWidget* parent)
{
    OpenCompositionWindow(parent);
}

namespace {

// The windows are offered in every program that links the image-combination modes.
const bool registered = [] {
    // Being static, the object outlives this lambda, and the registered pointer stays valid while
    // the program runs.
    static ImageModeWindows windows;
    ImageModeService::Register(&windows);
    return true;
}();

} // namespace

} // namespace tessaro
