/*
 * Bundles two export functions into one value and hands it to the snapshot action. Each picture
 * call builds its own ImageExporter, so no state passes between snapshots, while data files go
 * straight to ExportImageData in the format the caller asks for.
 */
#include "reports/SnapshotExport.h"

#include "app/ReportSettings.h"
#include "automation/ActionRoutineSnapshot.h"
#include "reports/ExportImageData.h"
#include "reports/ImageExporter.h"

#include <utility>

namespace tessaro {

namespace {

// Placement 2: the whole image at its original size.
constexpr int PlacementOriginalSize = 2;

} // namespace

void InstallSnapshotExport()
{
    SnapshotExport writers;
    writers.writePicture = [](ThermoDoc& document, const CString& path) {
        ImageExporter exporter(MakeStandardDpiSource(), MakeStandardDpiSource(), document, false);
        return exporter.ExportToFile(path, SnapshotFormatJpeg, PlacementOriginalSize, true);
    };
    writers.writeData = [](const CThermoPtr& image, const CString& path, unsigned format) {
        return ExportImageData(image, path, format);
    };
    SetSnapshotExport(std::move(writers));
}

} // namespace tessaro
