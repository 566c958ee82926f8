// Shows the Notations pane over a single image whose folder inherits a notation set and which
// has one notation of its own ("NotationsPane"), or the "Notations Set" dialog of that image
// ("NotationsSet"), and saves a picture of it to the path in CALVETRO_SCREENSHOT.
// Usage: screenshot_notations <NotationsPane|NotationsSet>
#include "app/ActiveNotationsDialog.h"
#include "app/CMainFrame.h"
#include "app/NotationsBriefcase.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "panes/NotationsWindow.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/pellisk/CNotationsBriefcase.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace tessaro;

// Shows the notations of one image in a pane or a dialog and saves the picture from a timer while
// the event loop runs. A briefcase in a temporary folder gets two sets, and one of them is
// selected for the path of the image. A small image made in memory is then given that same path
// and loaded into a document, so the window has notations to show. The window is destroyed before
// the document is closed, and both are gone before the image library is terminated.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (argc < 2 || output.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: CALVETRO_SCREENSHOT=<picture> screenshot_notations <NotationsPane|NotationsSet>\n");
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[1]);
    CNorvaly::Initialize();
    int result = 0;
    {
        // The inner block ends before Terminate is called, so the window, the document and the
        // briefcase are destroyed while the library is still initialised.
        QTemporaryDir data;
        NotationsBriefcaseHolder holder(data.path());
        NotationsBriefcase& briefcase = *CMainFrame::GetNotationsBriefcase();
        CLegacyNotations set;
        set.SetValue({"Inspection", "Inspector"}, "K. Lind");
        set.SetValue({"Inspection", "Reason"}, "Routine");
        set.SetValue({"Object", "Site"}, "Pump house 2");
        set.SetValue({"Object", "Component"}, "");
        set.SetValue({"Finding", "Severity"}, "None");
        briefcase.GetBriefcase().SaveSet(".Default", set);
        // The same object is changed and saved again, so the second set equals the default one
        // except for the component, which is empty there and "Motor bearing" here.
        set.SetValue({"Object", "Component"}, "Motor bearing");
        briefcase.GetBriefcase().SaveSet("Pumps", set);
        // The path is the link between set and image. It must be the same text as the one given to
        // the image and to the dialog below. The image is created in memory, so its pixels are not
        // read from there.
        briefcase.SelectNotations("/surveys/pump house/wall.irt", "Pumps");

        ThermoDoc document;
        CRefcountPtr<CPreMemoryImage> image = CPreMemoryImage::Create(CThermo::Create(4, 3));
        image->SetSingleImagePath("/surveys/pump house/wall.irt");
        if (!document.GetImageSequence().AppendImages({CPreloadImagePtr(image)}, WorkflowKindSingleFrame) ||
            !document.SelectFrame(0)) {
            std::fprintf(stderr, "cannot show the image\n");
            return 1;
        }
        std::unique_ptr<QWidget> window;
        if (kind == QStringLiteral("NotationsPane")) {
            auto pane = std::make_unique<NotationsWindow>();
            pane->resize(300, 260);
            pane->show();
            // The selected set says "None" for this notation. Writing to column 1 of its row
            // through the model gives the image a value of its own, as an edit in the pane would.
            pane->GetModel().setData(pane->GetModel().FindIndex({"Finding", "Severity"}).siblingAtColumn(1),
                                     QStringLiteral("Serious"));
            window = std::move(pane);
        } else if (kind == QStringLiteral("NotationsSet")) {
            auto dialog = std::make_unique<ActiveNotationsDialog>(briefcase, "/surveys/pump house/wall.irt");
            dialog->show();
            window = std::move(dialog);
        }
        // An unknown name leaves the pointer null, as neither branch above has filled it.
        if (!window) {
            std::fprintf(stderr, "unknown window %s\n", argv[1]);
            return 2;
        }
        // The picture is taken half a second into the event loop, which gives the window time to
        // lay out and paint. Capturing local variables by reference works because exec returns,
        // through the quit below, before they go out of scope.
        QTimer::singleShot(500, &application, [&] {
            if (!screenshot::SavePicture(*window, output))
                result = 1;
            application.quit();
        });
        application.exec();
        window.reset();
        document.OnCloseDocument();
    }
    CNorvaly::Terminate();
    return result;
}
