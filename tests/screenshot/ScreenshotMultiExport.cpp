// Shows the "MSO Picture Export" page of the tools panel listing every kind of entry (the current
// image of a sequence, the image information, the statistics of points, lines and areas, a diagram
// and a preview window), one of them unticked, and saves a picture of it to the path in
// CALVETRO_SCREENSHOT. The tables and windows are stood in for by titled widgets: the page shows
// only their kind and title.
// Usage: screenshot_multi_export
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/CThermo.h"
#include "reports/CDialogMultiExport.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_multi_export\n");
        return 2;
    }
    QTemporaryDir profile;
    if (!profile.isValid())
        return 1;
    WinAppRegistry::SetProfilePath(profile.filePath(QStringLiteral("profile.ini")));
    ThermoDoc document;
    CPreloadImageList frames;
    for (const char* name : {"roof-1.irt", "roof-2.irt", "roof-3.irt"})
        frames.push_back(test::InMemoryFrame(name, CThermo::Create(4, 3, CThermo::TypeTemperature)));
    if (!document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) || !document.SelectFrame(1)) {
        std::fprintf(stderr, "cannot show the frames\n");
        return 1;
    }

    QWidget table;
    QWidget diagram;
    diagram.setWindowTitle(QStringLiteral("Profile - Li1"));
    QWidget preview;
    preview.setWindowTitle(QStringLiteral("Visual Image - roof-2.jpg"));
    CDialogMultiExport page;
    page.resize(240, 220);
    page.show();
    QApplication::processEvents();
    // Listed after the page came up and saved before events run again: the page's own refresh
    // (which would find none of the stand-ins) has no chance to run.
    page.SyncList({{MultiExportItem::kindInfrared, &document},
                   {MultiExportItem::kindImageInfo, &table},
                   {MultiExportItem::kindStatisticsPoints, &table},
                   {MultiExportItem::kindStatisticsLines, &table},
                   {MultiExportItem::kindStatisticsAreas, &table},
                   {MultiExportItem::kindDiagram, &diagram},
                   {MultiExportItem::kindPreview, &preview}});
    page.SetEntryChecked(page.FindEntry({MultiExportItem::kindStatisticsLines, &table}), false);
    if (page.GetEntryCount() != 7) {
        std::fprintf(stderr, "the page lists %d entries\n", page.GetEntryCount());
        return 1;
    }
    return screenshot::SavePicture(page, output) ? 0 : 1;
}
