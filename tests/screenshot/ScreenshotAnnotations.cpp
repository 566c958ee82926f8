// Places every kind of annotation on a sample image - a spot with its label and arrow, drawing
// boxes (rectangle, ellipse, text box), a ruler, a measure line, a measure angle and the
// reference-temperature box - and saves a picture of the image window beside the Analysis Objects
// pane ("annotations"), or of the drawing box's or the reference temperature's dialog opened
// through the object's Properties command ("box-dialog", "reference-dialog").
// screenshot_colours then checks that the picture shows something.
// Usage: screenshot_annotations <sample image> <picture.png> annotations|box-dialog|reference-dialog
#include "analysis/AnaLabelObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaReferenceTempObj.h"
#include "analysis/AnaRulerObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/CMeasureLineObj.h"
#include "analysis/DrawBoxObj.h"
#include "app/AppMessageTypes.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoView.h"
#include "objectdialogs/CDialogBoxObj.h"
#include "objectdialogs/CDialogReferenceTemperature.h"
#include "panes/CAnalysisView.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CReferenceTemperature.h"
#include "platform/norvaly/CThermo.h"
#include "tests/screenshot/ScreenshotImageWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace tessaro;

// Annotations are added to the opened sample through one helper, the view is refreshed once, and
// the mode word then decides what is pictured. For a dialog, a player is installed that takes over
// when the dialog is run modally, and the object's own command is then run to open it. If that
// dialog never appears, the saved flag stays false and the exit code is 1. Any other mode word
// pictures the window and also checks how many objects there are. A wrong number of arguments
// gives 2.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: %s <sample image> <picture.png> annotations|box-dialog|reference-dialog\n",
                     argv[0]);
        return 2;
    }
    // Replaces any platform set in the environment, and has to come before QApplication, which
    // reads it when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const char* mode = argv[3];

    screenshot::ImageWindowBesidePane scene;
    if (!scene.Open(argv[1], QSize(1100, 560)))
        return 1;
    ThermoDoc& document = scene.document;
    QWidget& window = scene.window;
    ThermoView* viewRaw = scene.view;

    // New labels keep their distance in view pixels of the zoom they are created at.
    ThermoDocZoom::Of(document).SetZoomPercent(200);
    const QSize size = document.GetThermo(false)->GetImageRect().size();
    const int w = size.width();
    const int h = size.height();
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    AnalysisObjects& objects = document.GetAnalysisObjects();
    // Hands the object to the collection and returns a plain pointer that does not own it. The
    // pointer is taken before the move, since the unique_ptr is empty afterwards. The message goes
    // out last, so whoever receives it finds the object already in the document.
    auto add = [&](std::unique_ptr<AnaObject> object) {
        AnaObject* raw = object.get();
        objects.Add(std::move(object));
        document.UpdateObject(ObjectsUpdateArea(), raw);
        document.Send<AppMsg::ObjectAdded>(0, raw, &document);
        return raw;
    };
    // Multiplying before dividing matters with integers: 2 / 3 alone would be 0. An image of 320 x
    // 240 puts the spot at (213, 160).
    AnaObject* spot = add(std::make_unique<AnaPointObj>(owner, -1, QPoint(w * 2 / 3, h * 2 / 3)));
    // The label is an object of its own and counts separately in the final check. A null result
    // simply adds nothing.
    if (std::unique_ptr<AnaObject> label = spot->CreateLabel())
        add(std::move(label));
    auto rect =
        std::make_unique<DrawBoxObj>(owner, DrawBoxObj::KindRect, QRect(w / 20, h / 20, w / 4, h / 5));
    // Text and line width are set before add(), because the local pointer is empty once it has
    // been moved.
    rect->SetText(CString("Connector"));
    rect->SetLineWidth(2);
    add(std::move(rect));
    auto ellipse =
        std::make_unique<DrawBoxObj>(owner, DrawBoxObj::KindEllipse, QRect(w / 3, h / 20, w / 4, h / 4));
    ellipse->SetText(CString("Hot zone"));
    ellipse->SetFillColor(0x60FFFF00);
    add(std::move(ellipse));
    // This box is remembered because "box-dialog" opens its dialog. The cast is valid because
    // add() returns the very object it was given.
    auto* note = static_cast<DrawBoxObj*>(add(
        std::make_unique<DrawBoxObj>(owner, DrawBoxObj::KindText, QRect(w * 2 / 3, h / 20, w / 4, h / 6))));
    // At 320 x 240 the ruler starts at (16, 216) and is 160 pixels long, near the bottom edge.
    auto ruler = std::make_unique<AnaRulerObj>(owner, -1, AnaRulerObj::KindHorizontal,
                                               QRect(w / 20, h * 9 / 10, w / 2, 1));
    ruler->SetLength(50.0);
    add(std::move(ruler));
    add(std::make_unique<CMeasureLineObj>(owner, QRect(w / 10, h / 2, w / 3, h / 5)));
    auto angle = std::make_unique<CMeasureAngleObj>(owner, QRect(w / 2, h / 2, w / 5, h / 4));
    // At 320 x 240 the three points are (160, 120), (192, 180) and (240, 120). They replace those
    // from the constructor's rectangle, so the world length is updated after them.
    angle->SetPoints({{w / 2, h / 2}, {w * 3 / 5, h * 3 / 4}, {w * 3 / 4, h / 2}});
    angle->UpdateWorldLength(&document.GetCoordinateSystem());
    add(std::move(angle));
    CReferenceTemperature reference;
    reference.enabled = true;
    reference.temperature = 40.0;
    document.SetReferenceTemperature(reference);
    // The reference box does not go through add(): it is set on the document and then looked up
    // among the objects. The pointer is null if none is found, and the code below allows for that.
    AnaObject* referenceObject = objects.FindFirst([](const AnaObject* o) { return IsReferenceObject(o); });
    scene.pane->SelectGroup(CAnalysisView::GroupAreas);
    viewRaw->RefreshObjects({nullptr}, true);
    QApplication::processEvents();

    if (std::strcmp(mode, "box-dialog") == 0) {
        bool saved = false;
        // The player has to be in place before the command runs. It shows the dialog itself and
        // processes events so that it is laid out and painted before the picture, then ends it as
        // rejected, like Cancel. It writes to a local variable by reference, so it must have run
        // by the time the command returns.
        ModalRunner::SetPlayer(PlayDialog<CDialogBoxObj>([&](CDialogBoxObj& dialog) {
            dialog.show();
            QApplication::processEvents();
            saved = screenshot::SavePicture(dialog, argv[2]);
            dialog.reject();
            return int(QDialog::Rejected);
        }));
        note->RunCommand(1015);
        return saved ? 0 : 1;
    }
    if (std::strcmp(mode, "reference-dialog") == 0) {
        bool saved = false;
        ModalRunner::SetPlayer(
            PlayDialog<CDialogReferenceTemperature>([&](CDialogReferenceTemperature& dialog) {
                dialog.show();
                QApplication::processEvents();
                saved = screenshot::SavePicture(dialog, argv[2]);
                dialog.reject();
                return int(QDialog::Rejected);
            }));
        // With no reference object no command is run, saved stays false and the run fails.
        if (referenceObject)
            referenceObject->RunCommand(1015);
        return saved ? 0 : 1;
    }
    if (!screenshot::SavePicture(window, argv[2]))
        return 1;
    const int count = int(objects.GetObjects().size());
    std::printf("%d objects, reference object %s\n", count, referenceObject ? "shown" : "missing");
    // Nine is the spot, its label, three drawing boxes, the ruler, the measure line, the angle and
    // the reference box. More are accepted, but a missing spot label would leave eight and fail.
    return count >= 9 && referenceObject ? 0 : 1;
}
