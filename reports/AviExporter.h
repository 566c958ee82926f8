#pragma once
// AviExporter: writes a video clip of what a diagram window or a 3D image view shows over the
// frames of the document's sequence. The user chooses the frame rate (proposed from the sequence's
// time stamps); then every frame is made current in turn, drawn by an AviExporterDrawer and
// appended to an AVI file (AVWriter), under the main frame's progress box, whose Cancel ends the
// clip after the frames written so far. Afterwards the frame that was current is current again.
// A finished clip is announced in an information box, an error with the writer's error code in an
// error box; a cancelled clip shows nothing and is kept with the frames written.
//
// While frames are written, the exporter's manual clock reads each frame's time in the clip
// (index / frame rate); a diagram window's colour scheme follows it for the length of the export.
//
// The export library installs the exporter as the clip writer of the diagram windows and the 3D
// windows (CPeDiagramWindow::SetClipExport, NorvalyImage3DWindow::SetClipExport). User-interface
// thread only.
#include "platform/dravune/DpiSource.h"
#include "platform/dravune/TimeSourceManual.h"
#include "platform/framework/CString.h"

#include <functional>
#include <memory>

namespace tessaro {

class AviExporterDrawer;
class C3DNorvalyImageView;
class CPeDiagramWindow;
class ImageOpeningWaitBox;
class ThermoDoc;

class AviExporter
{
public:
    // Frame rates the user may choose (frames per second).
    static constexpr int kMinFrameRate = 1;
    static constexpr int kMaxFrameRate = 100;

    // The progress box and the message boxes of an export: the main frame's progress box and
    // PEMessageBox unless a test installs its own (SetInteractionForTesting).
    struct Interaction
    {
        std::function<std::unique_ptr<ImageOpeningWaitBox>()> makeProgressBox;
        // The text and the message-box type flags (PE_MB_ICONINFORMATION, PE_MB_ICONERROR).
        std::function<void(const CString& text, unsigned type)> showMessage;
    };

    // The document is not owned and must outlive the exporter.
    AviExporter(ThermoDoc& document, const DpiSource& dpi);
    ~AviExporter();

    AviExporter(const AviExporter&) = delete;
    AviExporter& operator=(const AviExporter&) = delete;

    // Asks for the frame rate and writes the window's clip at the window's size; false when
    // cancelled, when nothing could be drawn or on an error.
    bool ExportDiagram(CPeDiagramWindow& window, const CString& path);
    // The same for a 3D image view, drawn at the view's size.
    bool Export3DView(C3DNorvalyImageView& view, const CString& path);
    // Writes one clip frame per frame of the sequence at the frame rate (no question asked).
    bool WriteFrames(double frameRate, AviExporterDrawer& drawer, const CString& path);

    // The frame rate proposed for an estimated one: rounded half away from zero (a diagram) or
    // truncated towards zero (a 3D view), then brought into kMinFrameRate..kMaxFrameRate.
    static int ProposeFrameRate(double estimated, bool truncate);
    // The clock the drawn frames follow: the time of the frame in the clip.
    const TimeSourceManual& GetTimeSource() const { return m_time; }

    // Installs the interaction of every exporter (members left empty: the program's own).
    static void SetInteractionForTesting(Interaction interaction);

private:
    // The user's frame rate, starting at the proposal for the sequence; 0 when cancelled.
    int AskFrameRate(bool truncate) const;

    ThermoDoc& m_document;
    DpiSource m_dpi;
    TimeSourceManual m_time;
};

} // namespace tessaro
