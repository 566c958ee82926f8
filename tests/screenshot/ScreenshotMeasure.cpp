// The measuring objects on a sample image: ordinary, hot and cold spots, a polyline profile with
// two cursors and its on-image curve, and a cross profile, drawn in the image window beside the
// Analysis Objects pane showing the lines with their values. With "dialog" as the third argument
// the picture is of the spot's "Temperature" dialog instead. screenshot_colours then checks that
// the picture shows something.
// Usage: screenshot_measure <sample image> <picture.png> [dialog]
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/CProfCrossObj.h"
#include "app/AppMessageTypes.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoView.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"
#include "platform/ostrel/CDialogEnter.h"
#include "tests/screenshot/ScreenshotImageWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace tessaro;

// Draws measuring objects over a sample image and saves one picture, either of the image window
// beside the pane or of a spot's dialog. Six objects go through one lambda into the document's
// collection, which then owns them, while a list of plain pointers keeps them at hand for the
// joint update and the announcements. Cursors are set between those two steps, then the lines
// group, the zoom and the view are brought up to date. Only then does the path split by the
// optional third argument. The exit status is 0 on success, 1 on failure and 2 on wrong arguments.
int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png> [dialog]\n", argv[0]);
        return 2;
    }
    const bool dialogPicture = argc == 4 && std::strcmp(argv[3], "dialog") == 0;
    // Qt chooses its platform plugin while the application object is constructed, so this has to
    // come first. It replaces whatever the caller's environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    screenshot::ImageWindowBesidePane scene;
    if (!scene.Open(argv[1], QSize(1200, 600)))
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
    std::vector<AnaObject*> added;
    // The plain pointer is taken before the move because the unique_ptr is empty afterwards. The
    // pointers in the list are borrowed and must not be deleted here.
    auto add = [&](std::unique_ptr<AnaObject> object) {
        AnaObject* raw = object.get();
        raw->Invalidate();
        objects.Add(std::move(object));
        added.push_back(raw);
        return raw;
    };
    // Positions are fractions of the image size in integer arithmetic, so the layout fits a sample
    // of another size. On a 320 x 240 image this spot lies at (64, 60) and the cold one at (32,
    // 216).
    auto* spot =
        static_cast<AnaPointObj*>(add(std::make_unique<AnaPointObj>(owner, -1, QPoint(w / 5, h / 4))));
    add(std::make_unique<AnaPointObj>(owner, -1, QPoint(w / 3, 3 * h / 4)));
    add(std::make_unique<AnaPointObj>(owner, AnaHotSpotIndexBase, QPoint(4 * w / 5, h / 5)));
    add(std::make_unique<AnaPointObj>(owner, AnaColdSpotIndexBase, QPoint(w / 10, 9 * h / 10)));
    auto* profile = static_cast<AnaProfObj*>(add(std::make_unique<AnaProfObj>(
        owner, -1, AnaProfObj::KindPolyline,
        std::vector<QPoint>{{w / 10, h / 2}, {w / 2, h / 3}, {9 * w / 10, 2 * h / 3}})));
    auto* cross = static_cast<CProfCrossObj*>(
        add(std::make_unique<CProfCrossObj>(owner, QPoint(2 * w / 3, 2 * h / 5))));
    ObjectsUpdateArea everything;
    everything.full = true;
    document.UpdateObjects(everything, added);
    // Markers are placed by index into the profile's pixels, a quarter and half of the way along.
    // With 400 pixels these are 100 and 200.
    profile->AddMarker(int(profile->GetPixels().size() / 4));
    profile->AddMarker(int(profile->GetPixels().size() / 2));
    profile->SetShowOnImageProfile(true);
    cross->GetHorizontal().AddMarker(w / 4);
    // Sent only after the update and the markers, so that a listener reading an object on this
    // message finds its cursors in place.
    for (AnaObject* object : added)
        document.Send<AppMsg::ObjectAdded>(0, object, &document);
    objects.SetCurrentObject(profile, true, true);
    pane->SelectGroup(CAnalysisView::GroupLines);
    ThermoDocZoom::Of(document).SetZoomPercent(200);
    viewRaw->RefreshObjects({nullptr}, true);
    QApplication::processEvents();

    if (dialogPicture) {
        bool saved = false;
        // The player has to be set before the command that opens the dialog. It stands in for the
        // user: it shows the dialog, saves the picture and answers Rejected. The flag stays false
        // both when no dialog came up and when saving failed.
        ModalRunner::SetPlayer(PlayDialog<CDialogEnter>([&](CDialogEnter& dialog) {
            dialog.show();
            QApplication::processEvents();
            saved = screenshot::SavePicture(dialog, argv[2]);
            return int(QDialog::Rejected);
        }));
        spot->RunCommand(AnaPointObj::CommandTemperature);
        // The player refers to local variables of this block, so it is removed before they go out
        // of scope.
        ModalRunner::SetPlayer({});
        if (!saved) {
            std::fprintf(stderr, "no Temperature dialog was shown or saved\n");
            return 1;
        }
        return 0;
    }

    if (!screenshot::SavePicture(window, argv[2]))
        return 1;
    // Counted after the picture is saved, so a wrong number of rows still leaves a picture to look
    // at.
    const int rows = pane->GetList(CAnalysisView::GroupLines)->GetRowCount();
    std::printf("%d line rows\n", rows);
    return rows == 2 ? 0 : 1;
}
