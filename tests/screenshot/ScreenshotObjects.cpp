// Places analysis objects on a sample image and saves a picture of the image window beside the
// Analysis Objects pane: spots, lines and areas drawn with their handles and listed with their
// values (the first spot and one line connected to a second). The picture goes to the given
// path; screenshot_colours then checks that it shows something.
// Usage: screenshot_objects <sample image> <picture.png>
#include "analysis/AnaObject.h"
#include "analysis/AnaRectObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoView.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "platform/norvaly/CThermo.h"
#include "tests/screenshot/ScreenshotImageWindow.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

// Objects that measure the current thermogram over their rectangle.
template <class Base>
class Measuring : public Base
{
public:
    using Base::Base;
    // Walks the pixels of the rectangle once, keeping the extremes and a running sum that is
    // divided by the count at the end. Values of 20, 22 and 27 give a minimum of 20, a maximum of
    // 27 and an average of 23. Without a thermogram all three results are 0.
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override
    {
        minimum = maximum = average = 0.0;
        const CThermo* thermo = this->GetThermo();
        if (!thermo)
            return;
        // Clipping keeps the reads inside the image. A rectangle wholly outside becomes empty, the
        // loops do not run and the results stay 0.
        const QRect rect = this->GetRect().intersected(thermo->GetImageRect());
        double sum = 0.0;
        long count = 0;
        // The bottom and right of a QRect are its last row and column, so the comparison includes
        // them. For a spot of 1 x 1 pixel top equals bottom, and exactly one pixel is read.
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const double value = thermo->D(x, y);
                // The first pixel sets both extremes. Comparing it with the initial 0 would give a
                // minimum of 0 for an area lying between 20 and 30.
                minimum = count == 0 ? value : std::min(minimum, value);
                maximum = count == 0 ? value : std::max(maximum, value);
                sum += value;
                ++count;
            }
        }
        // The test for a zero count avoids dividing by zero when no pixel was read.
        average = count ? sum / double(count) : 0.0;
    }
    // Forwards to the connecting function of the base, so that main can link two objects through
    // plain AnaObject pointers.
    bool Connect(AnaObject* other, bool connect) override { return this->SetConnected(other, connect); }
};

// A spot is a rectangle of one pixel, which lets the measuring template above treat it like an
// area. It supplies only the geometry, and the values come from the template wrapped around it.
class ScenarioSpot : public AnaObject
{
public:
    ScenarioSpot(AnaObjectOwner* owner, const QPoint& pixel)
        : AnaObject(owner, -1, 1, QRect(pixel, QSize(1, 1)))
    {}
    int GetHandleCount() const override { return 1; }
    // The index is ignored because there is only one handle. The position is converted from image
    // to view coordinates, while the rectangle itself stays in image pixels.
    QPoint GetHandlePosition(int) const override { return ImageToViewPixel(GetRect().topLeft()); }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png>\n", argv[0]);
        return 2;
    }
    // Set before the application object is constructed, since Qt chooses its platform plugin
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    screenshot::ImageWindowBesidePane scene;
    if (!scene.Open(argv[1], QSize(1100, 560)))
        return 1;
    ThermoDoc& document = scene.document;
    QWidget& window = scene.window;
    ThermoView* viewRaw = scene.view;
    CAnalysisView* pane = scene.pane;

    const QSize size = document.GetThermo(false)->GetImageRect().size();
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    AnalysisObjects& objects = document.GetAnalysisObjects();
    // The object is added before it is announced, so a listener finds it in the collection. The
    // returned pointer is borrowed, and the collection owns the object.
    auto add = [&](std::unique_ptr<AnaObject> object) {
        AnaObject* raw = object.get();
        objects.Add(std::move(object));
        document.Send<AppMsg::ObjectAdded>(0, raw, &document);
        return raw;
    };
    // Positions scale with the sample. On a 320 x 240 image this spot lies at (80, 80) and the
    // second at (160, 120).
    AnaObject* spot1 =
        add(std::make_unique<Measuring<ScenarioSpot>>(owner, QPoint(size.width() / 4, size.height() / 3)));
    AnaObject* spot2 =
        add(std::make_unique<Measuring<ScenarioSpot>>(owner, QPoint(size.width() / 2, size.height() / 2)));
    add(std::make_unique<Measuring<ScenarioSpot>>(owner, QPoint(3 * size.width() / 4, size.height() / 4)));
    add(std::make_unique<Measuring<AnaLineObj>>(
        owner, -1, 3, std::vector<QPoint>{{10, size.height() - 20}, {size.width() - 10, size.height() / 2}}));
    add(std::make_unique<Measuring<AnaRectObj>>(
        owner, -1, 8, QRect(size.width() / 8, size.height() / 2, size.width() / 4, size.height() / 4)));
    add(std::make_unique<Measuring<AnaRectObj>>(
        owner, -1, 9, QRect(size.width() / 2, size.height() / 8, size.width() / 3, size.height() / 4)));
    spot1->Connect(spot2, true);
    // Both ends of the connection are announced, each with its own message, after the link has
    // been made.
    document.Send<AppMsg::ObjectsLinked>(0, spot1, &document);
    document.Send<AppMsg::ObjectsLinked>(1, spot2, &document);
    objects.SetCurrentObject(spot1, true, true);
    pane->SelectGroup(CAnalysisView::GroupSpots);
    // Large enough to see the marks: the image at 200 %.
    ThermoDocZoom::Of(document).SetZoomPercent(200);
    viewRaw->RefreshObjects({nullptr}, true);
    // The event loop is never started here, so pending layout and paint events are delivered by
    // hand before the picture is taken.
    QApplication::processEvents();

    if (!screenshot::SavePicture(window, argv[2]))
        return 1;
    // This counts rows, not objects: three spots are added and four rows are expected. The picture
    // is already saved by then, so it can be looked at when the count is wrong.
    const int rows = pane->GetSpotsView()->GetRowCount();
    std::printf("%d spot rows\n", rows);
    return rows == 4 ? 0 : 1;
}
