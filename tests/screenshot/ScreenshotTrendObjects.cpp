// The "Trend Objects" dialog over a sample image with three spots, a line and two areas, two
// spots, the line's maximum and an area's average and minimum chosen; saves a picture of it.
// Checks that the tree offers every object and checks what was chosen.
// Usage: screenshot_trend_objects <sample image> <picture.png>
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "diagrams/CDialogTrendingObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CThermo.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

// Puts spots, a line and areas into the document of an opened image, chooses some of their values
// in the dialog's selection, and compares the resulting tree with that choice. Objects are handed
// to the document, which owns them from then on; the raw pointers returned here serve only to name
// them in the selection. They have to be added before the dialog is built over the document. Exit
// code 2 means wrong usage, 1 a failed open, save or tree check.
template <class T>
T* Add(ThermoDoc& document, std::unique_ptr<T> object)
{
    T* raw = object.get();
    document.GetAnalysisObjects().Add(std::move(object));
    return raw;
}

// Looks at direct children only and counts fully checked ones, so a partially checked item adds
// nothing. A null parent gives 0.
int CountChecked(const QTreeWidgetItem* parent)
{
    int checked = 0;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        checked += parent->child(i)->checkState(0) == Qt::Checked ? 1 : 0;
    return checked;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png>\n", argv[0]);
        return 2;
    }
    // Has to happen before QApplication is constructed, which picks the platform then; a value set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ThermoDoc document;
    if (!document.OnOpenDocument(CString(QString::fromLocal8Bit(argv[1])))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    // Positions are fractions of the image size, so they fit any sample: at 320 x 240 the first
    // spot lies at (80, 60) and the last area starts at (160, 144).
    const QSize size = document.GetThermo(false)->GetImageRect().size();
    const int w = size.width();
    const int h = size.height();
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    AnaPointObj* first = Add(document, std::make_unique<AnaPointObj>(owner, -1, QPoint(w / 4, h / 4)));
    Add(document, std::make_unique<AnaPointObj>(owner, -1, QPoint(w / 2, h / 2)));
    AnaPointObj* third = Add(document, std::make_unique<AnaPointObj>(owner, -1, QPoint(3 * w / 4, h / 3)));
    AnaProfObj* line = Add(
        document, std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                               std::vector<QPoint>{{w / 10, h / 2}, {9 * w / 10, h / 3}}));
    Add(document,
        std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(w / 8, 3 * h / 5, w / 4, h / 4)));
    AnaHistObj* area = Add(document, std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect,
                                                                  QRect(w / 2, 3 * h / 5, w / 3, h / 4)));

    CDialogTrendingObjects dialog(document, false, nullptr);
    // A reference, so the calls below change the dialog's own selection, before it is first shown.
    CPeTrendSelectedObjects& selection = dialog.GetSelection();
    selection.SelectObjectsWithValues({first, third}, {0});
    selection.SetValues(CPeTrendSelectedObjects::KeyOf(line), {1});
    selection.SetValues(CPeTrendSelectedObjects::KeyOf(area), {0, 2});
    dialog.show();
    QApplication::processEvents();
    // Saved before the tree is checked, so a failed check still leaves a picture to look at.
    if (!screenshot::SavePicture(dialog, argv[2]))
        return 1;
    const QTreeWidgetItem* spots = dialog.GetSpotsRoot();
    const QTreeWidgetItem* areas = dialog.GetAreasRoot();
    // The counts are exact: three spots with two chosen, then three children for the line and two
    // areas together, two of them chosen. The last has two values checked, from {0, 2} above.
    const bool shown = spots && areas && spots->childCount() == 3 && CountChecked(spots) == 2 &&
                       areas->childCount() == 3 && CountChecked(areas) == 2 &&
                       CountChecked(areas->child(2)) == 2;
    if (!shown)
        std::fprintf(stderr, "the tree does not show the objects and the selection\n");
    return shown ? 0 : 1;
}
