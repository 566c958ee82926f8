// Places measured areas (rectangle, ellipse, polygon), an arrow, a label and the automatic hot and
// cold spots on a sample image and saves a picture: of the image window beside the Analysis
// Objects pane showing the areas list ("objects"), or of the arrow's or the label's properties
// dialog opened through the object's Properties command ("arrow-dialog", "label-dialog").
// screenshot_colours then checks that the picture shows something.
// Usage: screenshot_areas <sample image> <picture.png> objects|arrow-dialog|label-dialog
#include "analysis/AnaHistObj.h"
#include "analysis/AnaLabelObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/DrawArrowObj.h"
#include "app/AppMessageTypes.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "docobjects/AnalysisExtrema.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoView.h"
#include "objectdialogs/CDialogArrowObj.h"
#include "objectdialogs/LabelObjectDialog.h"
#include "panes/CAnaAreasView.h"
#include "panes/CAnalysisView.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"
#include "tests/screenshot/ScreenshotImageWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace tessaro;

// Areas, arrow and label are added through one helper, the label is tied to the rectangle, and the
// extrema search is switched on before a single refresh. The mode word then selects a dialog,
// opened by running a command on the arrow or label while a player stands in for the user, or
// otherwise the whole window. Dialog modes succeed only if the player ran and saved its picture.
// The window mode also checks the areas list after saving, so a picture remains when that check
// fails.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png> objects|arrow-dialog|label-dialog\n",
                     argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const char* mode = argv[3];

    screenshot::ImageWindowBesidePane scene;
    if (!scene.Open(argv[1], QSize(1100, 560)))
        return 1;
    ThermoDoc& document = scene.document;
    QWidget& window = scene.window;
    ThermoView* viewRaw = scene.view;
    CAnalysisView* pane = scene.pane;

    const QSize size = document.GetThermo(false)->GetImageRect().size();
    const int w = size.width();
    const int h = size.height();
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    AnalysisObjects& objects = document.GetAnalysisObjects();
    // The collection takes ownership, and the returned pointer is only for later use, such as
    // linking or running a command. Adding comes before the update and the message, so both
    // concern an object the document already holds.
    auto add = [&](std::unique_ptr<AnaObject> object) {
        AnaObject* raw = object.get();
        objects.Add(std::move(object));
        document.UpdateObject(ObjectsUpdateArea(), raw);
        document.Send<AppMsg::ObjectAdded>(0, raw, &document);
        return raw;
    };
    AnaObject* rect =
        add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(w / 8, h / 2, w / 4, h / 4)));
    add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindEllipse, QRect(w / 2, h / 8, w / 3, h / 4)));
    // At 320 x 240 the corners are (160, 120), (310, 130) and (240, 230). The margin of 10 pixels
    // keeps the outer corners off the right and bottom edges.
    add(std::make_unique<AnaHistObj>(
        owner, std::vector<QPoint>{{w / 2, h / 2}, {w - 10, h / 2 + 10}, {w * 3 / 4, h - 10}}));
    auto arrow = std::make_unique<DrawArrowObj>(owner, QRect(10, 10, 1, 1));
    // These three points take the place of the tiny rectangle the arrow is constructed with; at
    // 320 x 240 they are (32, 24), (80, 48) and (106, 80).
    arrow->SetPoints({{w / 10, h / 10}, {w / 4, h / 5}, {w / 3, h / 3}});
    AnaObject* arrowRaw = add(std::move(arrow));
    // The anchor is the middle of the rectangle's top edge: its left side w / 8 plus half its
    // width, again w / 8. At 320 x 240 that is (80, 120), and the offset of -30 lifts the label
    // above it.
    auto label = std::make_unique<AnaLabelObj>(owner, QPointF(w / 8 + w / 8, h / 2), QPointF(0, -h / 8));
    label->SetCaption(CString("Board"));
    label->SetDisplayedValues({"max", "avr"});
    AnaLabelObj* labelRaw = label.get();
    add(std::move(label));
    // Linked only after both objects were added, through the plain pointers, since the unique_ptr
    // objects are empty by now.
    objects.LinkLabel(rect, labelRaw);
    // The extension may be absent; the run then goes on without hot and cold spots, and the final
    // check does not ask for them.
    if (AnalysisExtrema* extrema = document.GetExtension<AnalysisExtrema>()) {
        ExtremaState state;
        state.parameters.seek_hot = 1;
        state.parameters.seek_cold = 1;
        state.parameters.spots_number = 2;
        extrema->SetState(state);
    }
    pane->SelectGroup(CAnalysisView::GroupAreas);
    ThermoDocZoom::Of(document).SetZoomPercent(200);
    viewRaw->RefreshObjects({nullptr}, true);
    QApplication::processEvents();

    if (std::strcmp(mode, "arrow-dialog") == 0) {
        bool saved = false;
        // Set before the command that opens the dialog, because the picture is taken inside this
        // callback. Rejecting ends the dialog as Cancel would.
        ModalRunner::SetPlayer(PlayDialog<CDialogArrowObj>([&](CDialogArrowObj& dialog) {
            dialog.show();
            QApplication::processEvents();
            saved = screenshot::SavePicture(dialog, argv[2]);
            dialog.reject();
            return int(QDialog::Rejected);
        }));
        arrowRaw->RunCommand(1015);
        return saved ? 0 : 1;
    }
    if (std::strcmp(mode, "label-dialog") == 0) {
        bool saved = false;
        ModalRunner::SetPlayer(PlayDialog<LabelObjectDialog>([&](LabelObjectDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            // Besides the picture, the dialog has to list at least eight ids. The picture is saved
            // first, so it exists even when the list is too short.
            saved = screenshot::SavePicture(dialog, argv[2]) && dialog.GetListedIds().size() >= 8;
            dialog.reject();
            return int(QDialog::Rejected);
        }));
        labelRaw->RunCommand(1015);
        return saved ? 0 : 1;
    }
    if (!screenshot::SavePicture(window, argv[2]))
        return 1;
    const int rows = pane->GetAreasView()->GetRowCount();
    const CString cell = pane->GetAreasView()->GetCellText(0, CAnaAreasView::AreaColumn);
    // Printed before the result is decided, so a failed run still tells what the list contained.
    std::printf("%d area rows, first area %s\n", rows, cell.GetString());
    // The three rows are the rectangle, the ellipse and the polygon; the arrow, the label and the
    // automatic spots must not add rows here.
    return rows == 3 && !cell.IsEmpty() ? 0 : 1;
}
