/*
 * Exports the content of a window to a file, choosing the path by the window's type: thermal
 * image, diagram or drawing. Export asks GetFilters for the formats and a proposed name, shows the
 * file dialog and passes the result to ExportTo, which tests the window types again in the same
 * order. A static initialiser connects this to the export commands and to the image copy, so
 * nothing has to call it explicitly.
 */
#include "reports/WindowExporter.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnalysisObjects.h"
#include "app/IDrawing.h"
#include "app/ReportSettings.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagram.h"
#include "diagrams/CPeDiagramWindow.h"
#include "diagrams/DiagramDataExport.h"
#include "document/ThermoDoc.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "mousetools/AnaToolSelect.h"
#include "platform/ostrel/CDialogClipImage.h"
#include "platform/ostrel/ExportFormat.h"
#include "reports/CDrawingExporter.h"
#include "reports/ImageExporter.h"

#include "app/WindowExportHook.h"
#include "document/ThermoCommandTarget.h"

#include <QFileInfo>
#include <QWidget>

namespace tessaro {

namespace {

// Every format an image exports.
constexpr unsigned kImageKinds = ExportFormatPng | ExportFormatJpeg | ExportFormatText | ExportFormatCsv |
                                 ExportFormatBinary | ExportFormatMetafile | ExportFormatMatlab;
// Used instead of the image formats while a line or an area is the current object.
constexpr unsigned kObjectKinds = ExportFormatText | ExportFormatCsv;
constexpr unsigned kDrawingKinds = ExportFormatPng | ExportFormatJpeg | ExportFormatMetafile;

CString BaseName(const CString& path)
{
    // completeBaseName cuts only the last suffix: "scan.01.jpg" gives "scan.01".
    return CString(QFileInfo(path.toQString()).completeBaseName().toUtf8().constData());
}

// A proposed file name never names a folder: separators in captions become "_".
CString FileNamePart(const CString& text)
{
    QString name = text.toQString();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\0'), QLatin1Char('_'));
    return CString(name.toUtf8().constData());
}

// The image window's Export command, the Export command of the windows that hand it to this layer,
// and the image copy with nothing selected: the picture with the options of the clipboard dialog.
const bool registered = [] {
    WindowExportHook() = [](QWidget& window) { return WindowExporter(window).Export(); };
    AnaToolSelect::PictureCopyHandler() = [](ThermoView& view) {
        ThermoDoc* document = view.GetThermoDoc();
        if (!document)
            return;
        CDialogClipImage dialog(CDialogClipImage::ModeFormat | CDialogClipImage::ModeSkippable, &view);
        if (dialog.DoModal() != QDialog::Accepted)
            return;
        ImageExporter(MakeStandardDpiSource(), DpiSource{view.GetDpi()}, *document, true)
            .CopyToClipboard(dialog.GetPlacement(), dialog.GetFormat(), dialog.GetIncludeScale());
    };
    ThermoCommandTarget::ImageCommand command;
    command.run = [](ThermoView& view, ThermoDoc*) {
        // Climbs from the view to the enclosing ThermoFrame so that the export acts on the image
        // window. Without such a parent the view itself serves, since GetImageDocument accepts
        // either.
        QWidget* frame = view.parentWidget();
        while (frame && !dynamic_cast<ThermoFrame*>(frame))
            frame = frame->parentWidget();
        // The cast gives both branches of the conditional the type QWidget, which it needs to
        // yield a reference and not attempt a copy.
        WindowExporter(frame ? *frame : static_cast<QWidget&>(view)).Export();
    };
    // The result initialises the constant above, which is what makes the whole registration run at
    // start-up.
    return ThermoCommandTarget::AddImageCommand(ID_EDIT_EXPORT, std::move(command));
}();

} // namespace

// Both outputs are written only on acceptance; after a cancel the caller's values are unchanged.
bool AskClipImageOptions(QWidget* parent, int& placement, bool& includeScale)
{
    CDialogClipImage dialog(0, parent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    placement = dialog.GetPlacement();
    includeScale = dialog.GetIncludeScale();
    return true;
}

void WindowExporter::GetImageFilters(ThermoDoc& document, ExportFileRequest& request)
{
    request.flag = 1;
    request.defaultName = BaseName(document.GetImageFileName());
    const AnaObject* current = document.GetAnalysisObjects().GetCurrentObject();
    // For a file "scan.jpg" with a current line captioned "L1", the proposed name is "scan L1" and
    // only text and CSV are offered. With any other current object the name stays "scan" and all
    // image formats are offered.
    if (IsLineObject(current) || IsAreaObject(current)) {
        request.kinds = kObjectKinds;
        request.defaultName += " " + GetAnaObjectCaption(current, true);
    } else {
        request.kinds = kImageKinds;
    }
    request.defaultName = FileNamePart(request.defaultName);
}

// Accepts the image window or the view inside it. Null means another kind of window or one without
// a document, and the callers then go on to their diagram and drawing tests.
ThermoDoc* WindowExporter::GetImageDocument() const
{
    if (const auto* frame = dynamic_cast<const ThermoFrame*>(&m_window))
        return frame->GetThermoDoc();
    if (const auto* view = dynamic_cast<const ThermoView*>(&m_window))
        return view->GetThermoDoc();
    return nullptr;
}

bool WindowExporter::GetFilters(ExportFileRequest& request) const
{
    // Starts from a fresh request, so nothing the caller left in it survives, even when the answer
    // is false.
    request = ExportFileRequest();
    if (ThermoDoc* document = GetImageDocument()) {
        GetImageFilters(*document, request);
        return true;
    }
    if (const auto* diagram = dynamic_cast<const CPeDiagramWindow*>(&m_window)) {
        request.kinds = unsigned(diagram->GetExportFormats());
        // A diagram that offers no format ends here, before a file dialog with nothing to choose
        // could open.
        if (request.kinds == 0)
            return false;
        request.flag = 1;
        const ThermoDoc* document = diagram->GetDocument();
        // The name is built from the image file, "_", the window title and the object's label:
        // "scan", "Profile" and "L1" give "scan_ProfileL1". Without a document it begins with "_".
        CString name = document ? BaseName(document->GetImageFileName()) : CString();
        name += "_" + CString(diagram->windowTitle().toUtf8().constData());
        AnaObject* object = nullptr;
        diagram->GetWindowInfo(nullptr, &object, nullptr);
        if (object)
            name += object->GetLabelText(false);
        request.defaultName = FileNamePart(name);
        return true;
    }
    if (dynamic_cast<const IDrawing*>(&m_window)) {
        // No name is proposed for a drawing; defaultName keeps the value of the fresh request.
        request.kinds = kDrawingKinds;
        request.flag = 0;
        return true;
    }
    return false;
}

bool WindowExporter::Export()
{
    ExportFileRequest request;
    // False stands for a window that cannot be exported as well as for a cancelled dialog, so
    // callers cannot tell the two apart.
    if (!GetFilters(request))
        return false;
    CString path;
    CString extension;
    if (!ExportFileDialog(&m_window, MakeExportFileFilter(request.kinds), request.flag, request.defaultName,
                          path, extension))
        return false;
    return ExportTo(path, extension);
}

bool WindowExporter::ExportTo(const CString& path, const CString& extension)
{
    // The extension argument alone decides the format; the path is not examined for it.
    const unsigned format = FormatByExt(extension);
    if (ThermoDoc* document = GetImageDocument()) {
        int placement = CDialogClipImage::PlacementStandard;
        bool includeScale = false;
        // Formats without a placement skip the dialog and keep the standard placement without
        // scale. A cancel returns before the exporter is created, so no file is written.
        if (IsFormatWithPlacement(format) && !AskClipImageOptions(&m_window, placement, includeScale))
            return false;
        ImageExporter exporter(MakeStandardDpiSource(), DpiSource{m_window.logicalDpiX()}, *document, true);
        return exporter.ExportToFile(path, format, placement, includeScale);
    }
    if (auto* diagram = dynamic_cast<CPeDiagramWindow*>(&m_window)) {
        // A failure returns false in every case, but the general message is shown only for formats
        // other than text, CSV and AVI; otherwise the user could see two errors for one failure.
        if (diagram->ExportToFile(path, MakeStandardDpiSource(), int(format)))
            return true;
        // The tables and the clip export report their own errors (a cancelled clip none).
        if (format != ExportFormatText && format != ExportFormatCsv && format != ExportFormatAvi)
            ReportDiagramError(diagram,
                               TranslateText("CV0450", "The diagram could not be exported.") + "\n" + path);
        return false;
    }
    // Drawings come last, as in GetFilters, and are exported with the background colour from the
    // report settings.
    if (const auto* drawing = dynamic_cast<const IDrawing*>(&m_window))
        return CDrawingExporter(*drawing, QSize(), GetReportBackgroundColor())
            .Export(&m_window, path, format);
    return false;
}

} // namespace tessaro
