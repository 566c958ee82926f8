/*
 * Turns the document's current image into a picture, a table, a binary file or a MATLAB file, and
 * delivers it to the clipboard, a path or a stream. Pictures go through a drawer, which is
 * rendered to a bitmap or replayed into an SVG drawing; data formats read the image values
 * directly and bypass the drawer. ExportToFile dispatches between the two groups and is the one
 * place that shows an error. The current analysis object influences only the table formats, and
 * only when the constructor was told to use it.
 */
#include "reports/ImageExporter.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/GdiStylerModeScope.h"
#include "analysis/GraphicRepository.h"
#include "app/ReportSettings.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDrawer.h"
#include "platform/bridges/CMatlabExporter.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/ostrel/CTableFile.h"
#include "platform/ostrel/ExportFormat.h"
#include "reports/ExportImageData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

namespace tessaro {

namespace {

// Pixels of an area's rectangle that lie outside the area, and the value an area marks as empty.
constexpr double kOutsideArea = -1000.0;
// The two constants end differently in the table: -1000 is written as a number, while -10000
// becomes the format's empty marker.
constexpr double kEmptyValue = -10000.0;

// The drawer's output as an SVG drawing (the styler in metafile mode while it draws); empty when
// it measures empty.
QByteArray RenderSvg(ThermoDrawerWithScale& drawer, bool withScale)
{
    const GdiStylerModeScope mode(GraphicRepository::ModeMetafile);
    QRect out;
    // The drawer runs twice: without a painter it only measures and fills the rectangle, which
    // then sizes the drawing that the second run paints.
    drawer.Draw(out, nullptr, withScale);
    if (out.isEmpty())
        return {};
    return RenderSvgDrawing(out.size(), out, 0, CString(),
                            [&](QPainter& painter) { drawer.Draw(out, &painter, withScale); });
}

CString ToCString(const QString& text)
{
    return CString(text.toUtf8().constData());
}

} // namespace

ImageExporter::ImageExporter(DpiSource target, DpiSource screen, ThermoDoc& document, bool useCurrentObject)
    : m_target(target), m_screen(screen), m_document(document), m_useCurrentObject(useCurrentObject)
{}

DpiSource ImageExporter::GetDpiSourceFor(int placement) const
{
    return placement == 0 ? m_screen : m_target;
}

bool ImageExporter::CopyToClipboard(int placement, int mode, bool includeScale)
{
    // An unknown mode is refused before any rendering, so the clipboard keeps its contents.
    if (mode != ClipBitmap && mode != ClipMetafile)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QImage picture;
    QByteArray svg;
    // The SVG drawing is requested only in metafile mode; a null pointer spares the second
    // rendering. A failure here also leaves the clipboard as it was.
    if (!clipboard || !RenderPicture(placement, includeScale, picture, mode == ClipMetafile ? &svg : nullptr))
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(picture);
    if (mode == ClipMetafile)
        data->setData(QStringLiteral("image/svg+xml"), svg);
    // The clipboard takes ownership of the data, hence the release. Both representations have to
    // be set before this call.
    clipboard->setMimeData(data.release());
    return true;
}

bool ImageExporter::RenderPicture(int placement, bool includeScale, QImage& picture, QByteArray* svg)
{
    const std::unique_ptr<ThermoDrawerWithScale> drawer =
        ThermoDocPainter(m_document).CreateDrawer(placement, GetDpiSourceFor(placement));
    if (!drawer)
        return false;
    picture = ThermoDocPainter::RenderToBitmap(*drawer, includeScale);
    if (picture.isNull())
        return false;
    // Bitmap and drawing come from the same drawer, so they share one layout. If the drawing fails
    // the whole call answers false, although the picture has already been assigned.
    if (svg) {
        *svg = RenderSvg(*drawer, includeScale);
        if (svg->isEmpty())
            return false;
    }
    return true;
}

bool ImageExporter::ExportToFile(const CString& path, unsigned format, int placement, bool includeScale)
{
    CString error;
    bool exported = false;
    // Picture formats return directly and so never reach the message box below; the data formats
    // leave the switch with a result and possibly a reason.
    switch (format) {
    case ExportFormatPng:
    case ExportFormatJpeg:
        return ExportRaster(path, format, placement, includeScale);
    case ExportFormatMetafile:
        return ExportMetafile(path, placement, includeScale);
    case ExportFormatText:
    case ExportFormatCsv:
        exported = ExportTable(path, format, error);
        break;
    case ExportFormatBinary:
        exported = ExportBinary(path, error);
        break;
    case ExportFormatMatlab:
        exported = ExportMatlab(path, error);
        break;
    default:
        return false;
    }
    // A failure without a reason, such as a document without an image, stays silent and is
    // reported by the return value alone.
    if (!exported && !error.IsEmpty())
        PEMessageBox(error, PE_MB_OK | PE_MB_ICONERROR);
    return exported;
}

bool ImageExporter::ExportRaster(const CString& path, unsigned format, int placement, bool includeScale)
{
    const std::unique_ptr<ThermoDrawerWithScale> drawer =
        ThermoDocPainter(m_document).CreateDrawer(placement, GetDpiSourceFor(placement));
    if (!drawer)
        return false;
    const QByteArray bytes =
        EncodeRasterPicture(ThermoDocPainter::RenderToBitmap(*drawer, includeScale), format);
    // Empty bytes mean nothing was encoded; the test comes first so that no empty file is written.
    return !bytes.isEmpty() &&
           AtomicFile::TryWriteAll(path.toQString(), bytes, nullptr, AtomicFile::Folder::MustExist);
}

bool ImageExporter::ExportMetafile(const CString& path, int placement, bool includeScale)
{
    const std::unique_ptr<ThermoDrawerWithScale> drawer =
        ThermoDocPainter(m_document).CreateDrawer(placement, GetDpiSourceFor(placement));
    if (!drawer)
        return false;
    const QByteArray svg = RenderSvg(*drawer, includeScale);
    return !svg.isEmpty() &&
           AtomicFile::TryWriteAll(path.toQString(), svg, nullptr, AtomicFile::Folder::MustExist);
}

bool ImageExporter::ExportToStream(QIODevice& stream, unsigned format, DpiSource dpi, const QSize& size,
                                   bool includeScale)
{
    ThermoDrawerStandard drawer(m_document, dpi, ThermoDrawerStandard::LayoutFixedSize,
                                QColor::fromRgb(GetReportBackgroundColor()));
    // The fixed size has to be set before the drawer is measured or rendered below. Placement
    // plays no part here, since the caller gives the size.
    drawer.ThermoDrawerStandardFixed(size.width(), size.height());
    QByteArray bytes;
    if (format == ExportFormatMetafile)
        bytes = RenderSvg(drawer, includeScale);
    else
        bytes = EncodeRasterPicture(ThermoDocPainter::RenderToBitmap(drawer, includeScale), format);
    // A partial write counts as failure, but the bytes that did go through remain in the stream.
    return !bytes.isEmpty() && stream.write(bytes) == bytes.size();
}

void ImageExporter::FillProfileTable(const AnaObject& line, CTableFileCsv& table)
{
    // An object that is not a profile falls back to the empty lists, so its table consists of the
    // length row with 0.
    const auto* profile = dynamic_cast<const AnaProfObj*>(&line);
    const std::vector<QPoint> none;
    const std::vector<QPoint>& points = profile ? profile->GetPixels() : none;
    const std::vector<double> noValues;
    const std::vector<double>& values = profile ? profile->GetValues() : noValues;
    // Points and values are paired by position, and the shorter list sets the length: 10 points
    // with 8 values give 8 rows.
    const std::size_t count = std::min(points.size(), values.size());
    table.AddRow({TranslateText("S0056", "Length"), FormatString("%d", int(count))});
    // The position shares one cell: in the text table, pixel (12, 7) with the value 36.5 gives the
    // cells "12;7" and "36.5".
    for (std::size_t i = 0; i < count; ++i)
        table.AddRow({FormatString("%d;%d", points[i].x(), points[i].y()), FormatString("%g", values[i])});
}

bool ImageExporter::FillAreaTable(const AnaObject& area, CTableFileCsv& table,
                                  const CString& emptyMarker) const
{
    // Normalizing turns a rectangle with swapped corners the right way round, so the loops below
    // can run from left to right and top to bottom.
    const QRect rect = area.GetRect().normalized();
    const CThermo* image = m_document.GetThermo();
    if (rect.isEmpty() || !image)
        return false;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const std::vector<double> source = GetImageValues(*image);
    // The area's own pixels: the area copies its pixels of a buffer of ones over one of zeros.
    std::vector<PixelValue> inside(source.size(), 0.0f);
    {
        const std::vector<PixelValue> ones(source.size(), 1.0f);
        area.CopyPixels(ones.data(), inside.data(), width, height);
    }

    // The first row tells where the block sits in the image, which the pixel rows alone would not
    // show.
    table.AddRow({FormatString("%d", rect.left()), FormatString("%d", rect.top()),
                  FormatString("%d", rect.width()), FormatString("%d", rect.height())});
    const QRect imageRect(0, 0, width, height);
    // The last row and column of a QRect are inclusive, hence <=: top 10 with height 5 ends at
    // bottom 14.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        std::vector<CString> row;
        row.reserve(std::size_t(rect.width()));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
            // The rectangle may reach past the image, where the index is meaningless: with width
            // 320, x = 320 in row 0 would name pixel (0, 1). The bounds test therefore has to
            // stand before both array reads.
            const double value =
                imageRect.contains(x, y) && inside[index] != 0.0f ? source[index] : kOutsideArea;
            row.push_back(value == kEmptyValue || IsNoValue(value) ? emptyMarker : FormatString("%g", value));
        }
        table.AddRow(std::move(row));
    }
    return true;
}

bool ImageExporter::ExportTable(const CString& path, unsigned format, CString& error) const
{
    // Declared before the table, whose separator depends on the decimal sign, and kept alive while
    // the fill methods below format their numbers.
    const CDecimalByLocale decimal(UsesLocaleDecimal(format));
    const std::unique_ptr<CTableFileCsv> table = MakeExportTable(format);
    const CThermo* image = m_document.GetThermo();
    if (!table || !image)
        return false;
    // Null leads to the matrix of the whole image, which relies on both type tests answering false
    // for null. An object that is neither line nor area is exported the same way.
    const AnaObject* current =
        m_useCurrentObject ? m_document.GetAnalysisObjects().GetCurrentObject() : nullptr;
    if (IsLineObject(current))
        FillProfileTable(*current, *table);
    else if (IsAreaObject(current)) {
        if (!FillAreaTable(*current, *table, GetEmptyMarker(format)))
            return false;
    } else
        WriteImageMatrixTable(*image, *table, GetEmptyMarker(format));
    return table->WriteTo(path, error);
}

bool ImageExporter::ExportBinary(const CString& path, CString& error) const
{
    const CThermo* image = m_document.GetThermo();
    if (!image)
        return false;
    return WriteImageBinary(*image, path, error);
}

bool ImageExporter::ExportMatlab(const CString& path, CString& error) const
{
    const CThermo* image = m_document.GetThermo();
    // Both conditions answer false without a reason, so ExportToFile shows no message for them.
    if (!image || !IsMatlabExportAvailable())
        return false;
    MatlabPicture picture;
    picture.width = image->GetWidth();
    picture.height = image->GetHeight();
    // Pixels without a value are handed over as NoValue; unlike in the binary file, they are not
    // turned into NaN here.
    picture.values = GetImageValues(*image);
    // The unit follows the image's current selection, because the values are the shown ones and
    // may be a raw signal.
    picture.unit = image->IsTemperatureSelected() ? CString("°C") : CString("counts");
    // The capture time is normalized to UTC and written as ISO text with milliseconds; without a
    // valid time it is not set.
    if (image->UTCDateTime().isValid())
        picture.captureTime = ToCString(image->UTCDateTime().toUTC().toString(Qt::ISODateWithMs));
    CMatlabExporter exporter;
    if (exporter.ExportThermoPicture(picture, path, 2))
        return true;
    error = exporter.GetLastError();
    return false;
}

} // namespace tessaro
