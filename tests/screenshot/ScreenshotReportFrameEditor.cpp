// Editing a frame of a report: the program's main frame with a sample image in its image window,
// a frame editor started for that image as the report library starts it, and the main frame's
// picture saved to the given path with the Report toolbar ("Switch to Report", Apply, Close) shown.
// The program fails when the toolbar is not shown; screenshot_colours then checks that the picture
// shows something.
// Usage: screenshot_report_frame_editor <sample image> <picture.png>
#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "document/ThermoDoc.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/quillet/IReportFrameEditor.h"
#include "reports/CalvetroReportFrameEditor.h"
#include "reports/ReportFrameId.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

void Settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The report side of the edit: nothing to tell here.
class SilentFeedback : public IReportFrameEditorFeedback, public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    void OnEditAccepted(const CReportFrameEditorResultInfo&, const IReportFrameDataPtr&) override {}
    void OnEditCancelled() override {}
    void ActivateWindow() override {}
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png>\n", argv[0]);
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));

    QPointer<CMainFrame> frame = new CMainFrame;
    if (!frame->LoadFrame())
        return 1;
    frame->resize(1100, 760);
    frame->show();
    frame->ActivateFrame();

    const CString sample(QString::fromLocal8Bit(argv[1]));
    auto document = std::make_unique<ThermoDoc>();
    if (!document->OnOpenDocument(sample)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    document->Send(AppMsg::ContentLoading, 0, nullptr);
    document->Send(AppMsg::ContentLoaded, 0, nullptr);
    auto imageFrame = std::make_unique<ThermoFrame>();
    ThermoFrame* imageFrameRaw = imageFrame.get();
    frame->findChild<QMdiArea*>()->addSubWindow(imageFrame.release())->showMaximized();
    auto ownView = std::make_unique<ThermoView>();
    document->AddView(ownView.get());
    imageFrameRaw->InsertView(std::move(ownView));
    imageFrameRaw->InitialUpdateFrame(document.get(), true);
    Settle(300);

    const CRefcountPtr<CalvetroReportFrameEditor> editor(new CalvetroReportFrameEditor(
        DpiSource{96}, CReportFrameRecord{ReportFrameId::FromDocument(*document).ToString()},
        IReportFrameEditorFeedbackPtr(new SilentFeedback), frame.data()));
    Settle(300);
    const QToolBar* toolbar = frame->GetReportToolBar();
    if (!toolbar || !toolbar->isVisible()) {
        std::fprintf(stderr, "the Report toolbar is not shown\n");
        return 1;
    }
    const bool saved = screenshot::SavePicture(*frame, argv[2]);
    std::printf("report toolbar shown while editing %s\n", editor->IsFrameOpened() ? "the opened frame" : "");
    editor->FinishEdit(false);
    document->OnCloseDocument();
    document.reset();
    delete frame.data();
    return saved ? 0 : 1;
}
