// Places analysis objects on a sample image and saves a picture of the image window beside the
// Analysis Objects pane: spots, lines and areas drawn with their handles and listed with their
// values (the first spot and one line connected to a second). The picture goes to the given
// path; screenshot_colours then checks that it shows something.
// Usage: screenshot_objects <sample image> <picture.png>
#include "analysis/AnaObject.h"
#include "analysis/AnaRectObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/docbound/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "platform/norvaly/CThermo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSaveFile>
#include <QWidget>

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
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override
    {
        minimum = maximum = average = 0.0;
        const CThermo* thermo = this->GetThermo();
        if (!thermo)
            return;
        const QRect rect = this->GetRect().intersected(thermo->GetImageRect());
        double sum = 0.0;
        long count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const double value = thermo->D(x, y);
                minimum = count == 0 ? value : std::min(minimum, value);
                maximum = count == 0 ? value : std::max(maximum, value);
                sum += value;
                ++count;
            }
        }
        average = count ? sum / double(count) : 0.0;
    }
    bool Connect(AnaObject* other, bool connect) override { return this->SetConnected(other, connect); }
};

class ScenarioSpot : public AnaObject
{
public:
    ScenarioSpot(AnaObjectOwner* owner, const QPoint& pixel)
        : AnaObject(owner, -1, 1, QRect(pixel, QSize(1, 1)))
    {}
    int GetHandleCount() const override { return 1; }
    QPoint GetHandlePosition(int) const override { return ImageToViewPixel(GetRect().topLeft()); }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    ThermoDoc document;
    if (!document.OnOpenDocument(CString(QString::fromLocal8Bit(argv[1])))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    QWidget window;
    window.resize(1100, 560);
    auto* layout = new QHBoxLayout(&window);
    auto* area = new QMdiArea(&window);
    layout->addWidget(area, 3);
    auto frame = std::make_unique<ThermoFrame>();
    ThermoFrame* frameRaw = frame.get();
    QMdiSubWindow* sub = area->addSubWindow(frame.release());
    auto view = std::make_unique<ThermoView>();
    ThermoView* viewRaw = view.get();
    document.AddView(viewRaw);
    frameRaw->InsertView(std::move(view));
    frameRaw->InitialUpdateFrame(&document, true);
    auto* pane = new CAnalysisView(&window);
    layout->addWidget(pane, 2);
    window.show();
    QApplication::processEvents();
    sub->showMaximized();
    QApplication::processEvents();

    const QSize size = document.GetThermo(false)->GetImageRect().size();
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    AnalysisObjects& objects = document.GetAnalysisObjects();
    auto add = [&](std::unique_ptr<AnaObject> object) {
        AnaObject* raw = object.get();
        objects.Add(std::move(object));
        document.Send<AppMsg::ObjectAdded>(0, raw, &document);
        return raw;
    };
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
    document.Send<AppMsg::ObjectsLinked>(0, spot1, &document);
    document.Send<AppMsg::ObjectsLinked>(1, spot2, &document);
    objects.SetCurrentObject(spot1, true, true);
    pane->SelectGroup(CAnalysisView::GroupSpots);
    // Large enough to see the marks: the image at 200 %.
    ThermoDocZoom::Of(document).SetZoomPercent(200);
    viewRaw->RefreshObjects({nullptr}, true);
    QApplication::processEvents();

    const QImage picture = window.grab().toImage();
    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "cannot save %s\n", argv[2]);
        return 1;
    }
    const int rows = pane->GetSpotsView()->GetRowCount();
    std::printf("%d spot rows\n", rows);
    return rows == 4 ? 0 : 1;
}
