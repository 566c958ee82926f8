/*
 * Saves a snapshot of the live frame when an action fires and can show it in a preview window.
 * Activate turns the configured location into a running one, CreateExecutionObject hands it to a
 * SnapshotExe with the session and option bits, and Run passes them to SaveSnapshot, which chooses
 * the path and logs the outcome. SaveSnapshotFile then writes the analysed image or JPEG directly,
 * while data formats go through PostSnapshotDataSave to the session's worker. The JPEG and data
 * writers sit in one process-wide SnapshotExport, which has to be installed before those formats
 * can succeed.
 */
#include "automation/ActionRoutineSnapshot.h"

#include "acquisition/CalvetroActionRoutineExe.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlSession.h"
#include "automation/SnapshotActionDialog.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDrawer.h"
#include "platform/dravune/AsyncWorker.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CImageStreamInfo.h"

#include <QFile>

#include <utility>

namespace tessaro {

namespace {

// A function-local static is built on first use, so installing the writers does not depend on the
// initialisation order of other source files.
SnapshotExport& Writers()
{
    static SnapshotExport writers;
    return writers;
}

CDateTime Now()
{
    return CDateTime::GetUTCSystemTime();
}

CString SnapshotErrorText(const CString& path)
{
    return TranslateText("TA002223", "An error occurred while saving snapshot") + ": " + path;
}

// One snapshot of the frame the condition fired on: shows it and saves it when that frame reaches
// the live document.
class SnapshotExe final : public CalvetroActionRoutineExe
{
public:
    // The option bits are copied, so a later SetParams does not change a snapshot already under
    // way.
    SnapshotExe(ProcessControlSession* session, RunningRecordingLocationPtr location, int options)
        : m_session(session), m_location(std::move(location)), m_options(options)
    {}

    bool IsReady(int mode) const override { return mode == 1 || mode == 2; }
    void OnProcessFramePass(int, RealtimeSupply*, CThermo*) override {}
    // Showing and saving are independent: options 6 (2 + 4) shows the picture and writes nothing,
    // while options 0 saves the analysed image without showing it.
    void Run(RealtimeSupply*, ThermoDoc* document, CThermo* frame) override
    {
        if ((m_options & SnapshotActionRoutineParams::OptionShowOnScreen) && document)
            ShowOnScreen(*document, frame);
        if (m_options & SnapshotActionRoutineParams::OptionDoNotSave)
            return;
        // Temporary parameters, filled just to reuse the ranking of type bits in GetFormat.
        SnapshotActionRoutineParams params;
        params.options = m_options;
        // This image supplies the time and text for the file name; the contents are taken from the
        // document in SaveSnapshotFile.
        const CThermo* image = frame ? frame : (document ? document->GetThermo() : nullptr);
        if (!image || !m_session)
            return;
        SaveSnapshot(document, *image, *m_location, m_session->GetWorker(), params.GetFormat(),
                     (m_options & SnapshotActionRoutineParams::OptionJpegPreview) != 0);
    }

private:
    static void ShowOnScreen(ThermoDoc& document, const CThermo* frame)
    {
        ThermoDrawerStandard drawer(document, DpiSource{}, ThermoDrawerStandard::LayoutFixedSize, Qt::white);
        const QImage picture = ThermoDocPainter::RenderToBitmap(drawer, false);
        if (picture.isNull())
            return;
        // An open preview window is reused where one is offered, so repeated snapshots need not
        // pile up windows.
        PreviewPictureWindow* window = FindPreviewPictureWindowToReuse();
        const bool made = window == nullptr;
        if (made)
            window = new PreviewPictureWindow(&document);
        // picture is const, so the path is attached to a copy; QImage shares the pixels until
        // setText detaches it.
        QImage shown = picture;
        if (frame)
            shown.setText(QStringLiteral("path"), frame->GetFileName().toQString());
        // Only a window created here is discarded when it cannot show the picture; a reused one
        // stays open.
        if (!window->ShowSnapshotImage(shown) && made)
            window->deleteLater();
    }

    CRefcountPtr<ProcessControlSession> m_session;
    RunningRecordingLocationPtr m_location;
    int m_options;
};

} // namespace

void SetSnapshotExport(SnapshotExport writers)
{
    Writers() = std::move(writers);
}

const SnapshotExport& GetSnapshotExport()
{
    return Writers();
}

// The extension comes without a dot, which callers add. Any code not listed, not just the analysed
// image's, gets the image stream extension.
CString GetSnapshotFileExtension(unsigned format)
{
    switch (format) {
    case SnapshotFormatJpeg:
        return "jpg";
    case SnapshotFormatText:
        return "txt";
    case SnapshotFormatCsv:
        return "csv";
    case SnapshotFormatBinary:
        return "bin";
    default:
        return CImageStreamInfo::GetImageStreamFileExt();
    }
}

// Tests the type bits from the highest down, so the first hit wins: options 24 (8 + 16) gives text
// and 72 (8 + 64) gives JPEG. The bits 1, 2 and 4 have no say, so options 7 still means the
// analysed image.
unsigned SnapshotActionRoutineParams::GetFormat() const
{
    if (options & OptionJpeg)
        return SnapshotFormatJpeg;
    if (options & OptionBinary)
        return SnapshotFormatBinary;
    if (options & OptionText)
        return SnapshotFormatText;
    if (options & OptionCsv)
        return SnapshotFormatCsv;
    return SnapshotFormatAnalysedImage;
}

// ---- Routine -------------------------------------------------------------------------------------

CString ActionRoutineSnapshot::GetTypeId() const
{
    return TypeId;
}

CString ActionRoutineSnapshot::GetTypeDisplayName() const
{
    return TranslateText("TA002220", "Snapshot");
}

CString ActionRoutineSnapshot::GetDescription() const
{
    CString text = TranslateText("TA002221", "Save snapshot");
    if (!(m_params.options & SnapshotActionRoutineParams::OptionDoNotSave))
        text += ": " + GetLocation()->GetSampleName();
    return text;
}

QWidget* ActionRoutineSnapshot::CreateOptionsDialog(QWidget* parent, const ActionConstIO&)
{
    return new SnapshotActionDialog(*this, parent);
}

bool ActionRoutineSnapshot::ValidateOptions(QWidget*)
{
    // Accepts any page; the location is checked in Activate, which throws when it is unusable.
    return true;
}

RecordingLocationPtr ActionRoutineSnapshot::GetLocation() const
{
    if (m_params.location)
        return m_params.location;
    // The default is built anew on each call and never stored, so m_params.location stays null and
    // SaveImpl writes no location for it.
    RecordingLocationPtr location;
    RecordingLocation::MakeDefault(TranslateText("TA002219", "snapshot"), location);
    return location;
}

void ActionRoutineSnapshot::Activate(const ActionIO&)
{
    const RecordingLocationPtr location = GetLocation();
    CString message;
    if (!IsRecordingLocationValid(location.Get(), &message))
        throw CCustomException(message);
    // Built after validation and outside the lock, so a rejected location leaves m_running alone
    // and the lock covers just the pointer change. Each activation starts with a new running
    // location.
    RunningRecordingLocationPtr running(new RunningRecordingLocation(location, false));
    CLock2 lock(&m_mutex);
    m_running = running;
}

void ActionRoutineSnapshot::Deactivate()
{
    // Executions already made hold their own reference and can still finish after this.
    CLock2 lock(&m_mutex);
    m_running = nullptr;
}

bool ActionRoutineSnapshot::CreateExecutionObject(ProcessControlSession* session,
                                                  CRefcountPtr<ActionRoutineExe>& execution) const
{
    RunningRecordingLocationPtr running;
    {
        // The reference is taken under the lock, so a Deactivate on the other thread cannot
        // release the location in between. Executions of one activation share this object, which
        // is how the numbering carries on between them.
        CLock2 lock(&m_mutex);
        running = m_running;
    }
    if (!running)
        return false;
    execution = new SnapshotExe(session, running, m_params.options);
    return true;
}

void ActionRoutineSnapshot::SaveImpl(IOStream& out) const
{
    CalvetroActionRoutine::SaveImpl(out);
    out.WriteKey("params");
    out.BeginBlock();
    // Left out when null, so that a routine on the default location is still on it after
    // reloading.
    if (m_params.location)
        out.WriteStr("location", m_params.location->GetPathPattern());
    out.WriteInt("options", m_params.options);
    out.EndBlock();
}

void ActionRoutineSnapshot::BeforeLoadImpl(IIStream& in)
{
    CalvetroActionRoutine::BeforeLoadImpl(in);
    // Back to no location and options 0, so keys absent from the stream do not keep earlier
    // values.
    m_params = SnapshotActionRoutineParams();
}

bool ActionRoutineSnapshot::LoadImpl(IIStream& in, const CString& key)
{
    if (CalvetroActionRoutine::LoadImpl(in, key))
        return true;
    if (key != "params")
        return false;
    in.EnterBlock();
    CString entry;
    // Entries may come in either order; the value of an unknown one is skipped to keep the stream
    // at the next key.
    while (in.ReadKey(entry)) {
        if (entry == "location")
            m_params.location = new RecordingLocation(in.ReadStr(), 0);
        else if (entry == "options")
            m_params.options = in.ReadInt();
        else
            in.SkipValue();
    }
    return true;
}

// ---- Factory -------------------------------------------------------------------------------------

void ActionRoutineSnapshotFactory::GetTypeIds(std::vector<CString>& ids) const
{
    ids.push_back(ActionRoutineSnapshot::TypeId);
}

CString ActionRoutineSnapshotFactory::GetTypeDisplayName(const CString& typeId) const
{
    return typeId == ActionRoutineSnapshot::TypeId ? TranslateText("TA002220", "Snapshot") : CString();
}

bool ActionRoutineSnapshotFactory::CreateRoutine(const CString& typeId,
                                                 CRefcountPtr<ActionRoutine>& routine) const
{
    // The id is checked first, so an unknown one leaves routine untouched.
    if (typeId != ActionRoutineSnapshot::TypeId)
        return false;
    routine = new ActionRoutineSnapshot();
    return true;
}

// ---- Saving --------------------------------------------------------------------------------------

void SaveSnapshot(ThermoDoc* document, const CThermo& image, RunningRecordingLocation& location,
                  AsyncWorker& worker, unsigned format, bool jpegPreview)
{
    // The name follows the image's own time, converted from UTC to local, and not the moment of
    // saving. The result has no extension yet.
    const CString base = location.NextPath(CDateTime::FromQDateTime(image.UTCDateTime()).GetUTCAsLocal(),
                                           image.GetMessageText());
    if (!document)
        return;
    const PESilentScope silent; // no message box waits for a user
    SystemLog& log = SystemLog::Instance();
    // SaveSnapshotFile appends the extension to this copy, while base stays bare for the preview's
    // name.
    CString path = base;
    CString error;
    // For data formats, success here means that the write was posted; if it fails later, the
    // worker task logs the error itself.
    if (!SaveSnapshotFile(*document, path, format, worker, error)) {
        log.Error(SnapshotErrorText(path), Now());
        if (!error.IsEmpty())
            log.Error(error, Now());
        return;
    }
    log.Info(TranslateText("TA002222", "Snapshot saved") + ": " + path, Now());
    // A JPEG snapshot needs no preview of itself. Otherwise base "a" with CSV gives a.csv and
    // beside it a.jpg; a failed preview is logged and does not undo the main file.
    if (format == SnapshotFormatJpeg || !jpegPreview)
        return;
    const CString preview = base + "." + GetSnapshotFileExtension(SnapshotFormatJpeg);
    const SnapshotExport& writers = GetSnapshotExport();
    if (!writers.writePicture || !writers.writePicture(*document, preview))
        log.Error(TranslateText("TA002224", "An error occurred while saving jpeg preview") + ": " + preview,
                  Now());
}

bool SaveSnapshotFile(ThermoDoc& document, CString& path, unsigned format, AsyncWorker& worker,
                      CString& error)
{
    // Appended before anything can fail, so the caller's error message also names the full path.
    path += "." + GetSnapshotFileExtension(format);
    switch (format) {
    case SnapshotFormatAnalysedImage:
        // Snapshots of a running installation stay out of the recent-file list.
        return document.SaveAs(path, false, false);
    case SnapshotFormatText:
    case SnapshotFormatCsv:
    case SnapshotFormatBinary: {
        const CThermo* image = document.GetThermo();
        if (!image)
            return false;
        return PostSnapshotDataSave(*image, path, format, worker, error);
    }
    default: {
        // Reached for JPEG and for any unlisted format code. A writer that was not installed
        // counts as a failed save, with no reason put into error.
        const SnapshotExport& writers = GetSnapshotExport();
        return writers.writePicture && writers.writePicture(document, path);
    }
    }
}

bool PostSnapshotDataSave(const CThermo& image, const CString& path, unsigned format, AsyncWorker& worker,
                          CString& error)
{
    // The task runs later, while the live document may already have moved on, so it gets its own
    // clone of the image.
    const CThermoPtr clone = image.Clone(true, true);
    if (!clone)
        return false;
    // Checked before the file is created, so that a refused snapshot takes no file name.
    if (worker.IsKindQueued(ActionRoutineSnapshot::OperationKind)) {
        error = TranslateText("TA002934", "Previous snapshot operation is still running.");
        return false;
    }
    // The name is taken at once, so that the next snapshot numbers on past it.
    QFile placeholder(path.toQString());
    // NewOnly makes the open fail when the file already exists, so an earlier snapshot is never
    // overwritten.
    if (!placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = CString(placeholder.errorString());
        return false;
    }
    // Closed before posting, so that the writer can open the path itself.
    placeholder.close();
    // Copied so that the task keeps the writer installed at this moment, even if SetSnapshotExport
    // replaces it before the task runs.
    const SnapshotExport::DataWriter write = GetSnapshotExport().writeData;
    const bool posted = worker.Post(
        [clone, path, format, write] {
            // A missing writer is treated like a failed write: the placeholder goes and the error
            // is logged.
            if (write && write(clone, path, format))
                return;
            // A failed write leaves no empty file behind that would pass for a snapshot.
            QFile::remove(path.toQString());
            SystemLog::Instance().Error(SnapshotErrorText(path), Now());
        },
        ActionRoutineSnapshot::OperationKind);
    // Post can refuse even after the check above passed; the placeholder is then removed, which
    // frees the name again.
    if (!posted) {
        QFile::remove(path.toQString());
        error = TranslateText("TA002934", "Previous snapshot operation is still running.");
    }
    return posted;
}

} // namespace tessaro
