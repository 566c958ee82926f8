/*
 * Records frames of a document into sequence files or into folders of single images, including a
 * number of frames from before the start and after the stop. StartRecording and StopRecording set
 * the state, OnFrame feeds each new frame through SaveFrame, which thins by rate, and SaveThermo
 * opens the target when needed and hands the frame to the queueing saver. An open target is either
 * m_writer or m_frameFolderOpen, and CloseIfIdle ends both. Failures are kept as text and passed
 * to the listeners by ReportErrors.
 */
#include "acquisition/ImageCollector.h"

#include "app/SharedHelpers.h"
#include "document/CCollection.h"
#include "document/DocCorrectParameterScope.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/PathNameHelpers.h"
#include "platform/dravune/RunLater.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceWriter.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/ThermoRestorePoint.h"

#include <QDir>
#include <QObject>

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

int BoundFramesAround(int frames)
{
    return std::clamp(frames, 0, ImageCollector::MaxFramesAround);
}

CDateTime UtcTimeOf(const CThermo& frame)
{
    return CDateTime::FromQDateTime(frame.UTCDateTime());
}

CString FolderNotCreatedText(const CString& folder)
{
    return FormatString(TranslateText("SD082", "Failed to create directory: '%s'.").GetString(),
                        folder.GetString());
}

} // namespace

// Throws when the location is missing, invalid or its folder cannot be created. The sink is added
// last, so a constructor that throws has no registration to undo.
ImageCollector::ImageCollector(ThermoDoc& document, const ImageRecorderParameters& parameters)
    : m_document(document), m_parameters(parameters), m_context(std::make_unique<QObject>()),
      m_saver(PreloadImageOverlappedSaver::DefaultQueueFrames,
              PreloadImageOverlappedSaver::OverrunDropNewestQuietly)
{
    m_parameters.framesBefore = BoundFramesAround(m_parameters.framesBefore);
    m_parameters.framesAfter = BoundFramesAround(m_parameters.framesAfter);
    if (!m_parameters.runningLocation)
        throw CCustomException("The image recorder has no recording location.");
    const RecordingLocation* location = m_parameters.runningLocation->GetLocation().Get();
    CString message;
    if (!IsRecordingLocationValid(location, &message))
        throw CCustomException(message);
    const CString folder = location->GetFolder();
    if (!EnsureFolder(folder.toQString()))
        throw CCustomException(FolderNotCreatedText(folder));
    m_saver.SetOverrunAction(PreloadImageOverlappedSaver::OverrunDropNewest);
    m_sieve.SetTargetSpeed(m_parameters.frameRate);
    m_saver.GetEventSource().AddSink(*this);
}

ImageCollector::~ImageCollector()
{
    m_recording = false;
    m_framesAfterLeft = 0;
    m_writer = nullptr; // the saver closes the file once its queued frames are written
    // The wait comes before the sink is removed, so this object is still registered while the
    // queued frames are being finished.
    m_saver.WaitAllPendingOperation();
    m_saver.GetEventSource().RemoveSink(*this);
}

bool ImageCollector::IsCyclesTogether() const
{
    return m_parameters.runningLocation->GetLocation()->HasFlag(RecordingLocation::FlagCyclesTogether);
}

// Calling it while recording changes nothing. A start during the frames after cuts them short:
// with the count at zero CloseIfIdle closes the old target, so the new recording gets its own,
// unless cycles are kept together.
void ImageCollector::StartRecording()
{
    if (m_recording)
        return;
    m_recording = true;
    m_framesAfterLeft = 0;
    CloseIfIdle();
    m_lastError.Empty();
    m_saver.ResetLastError();
    // A target still open here belongs to cycles kept together; the recording then continues in it
    // without adding frames from before the start.
    if (!m_writer && !m_frameFolderOpen)
        SaveFramesBefore();
    m_sieve.OnStart();
}

// After the stop OnFrame goes on saving until m_framesAfterLeft runs out. A second call with
// framesAfterAllowed leaves a running count as it is, and one without it ends the count at once.
void ImageCollector::StopRecording(bool framesAfterAllowed)
{
    if (m_recording) {
        m_recording = false;
        m_framesAfterLeft = framesAfterAllowed ? m_parameters.framesAfter : 0;
    } else if (!framesAfterAllowed) {
        m_framesAfterLeft = 0;
    }
    CloseIfIdle();
}

void ImageCollector::CloseIfIdle()
{
    // m_recording is not tested, because StartRecording calls this with the flag already set in
    // order to close the previous target.
    if (m_framesAfterLeft != 0 || IsCyclesTogether() || (!m_writer && !m_frameFolderOpen))
        return;
    m_writer = nullptr; // the saver finishes the frames queued for it with its own reference
    m_frameFolderOpen = false;
    m_lastSaved = nullptr;
    // The empty path tells the listeners that no location is being written.
    m_events.NotifySinks(&ImageCollectorEventSink::OnWritingLocation, this, CString());
}

// Returns true when the frame was handed to the saver or was already the last one saved. Only such
// frames use up the count of frames after; those dropped by thinning or by a failure do not.
bool ImageCollector::OnFrame(CPreloadImage& image)
{
    if (m_recording)
        return SaveFrame(image, true);
    if (m_framesAfterLeft > 0 && SaveFrame(image, true)) {
        // A listener of the report in SaveFrame may have ended the frames after meanwhile.
        if (m_framesAfterLeft > 0 && --m_framesAfterLeft == 0) {
            // The target is closed before the end is announced, so a listener that starts a new
            // recording from OnFramesAfterDone does not have it closed again here.
            CloseIfIdle();
            m_events.NotifySinks(&ImageCollectorEventSink::OnFramesAfterDone, this);
        }
        return true;
    }
    return false;
}

// Thins the whole sequence first and takes the newest frames of the result, so framesBefore counts
// frames at the recording rate and not at the camera's. The local sieve leaves the state of
// m_sieve alone.
void ImageCollector::SaveFramesBefore()
{
    if (m_parameters.framesBefore == 0)
        return;
    const ImageSequence& sequence = m_document.GetImageSequence();
    CSieveSpeedByExternalClock sieve;
    sieve.SetTargetSpeed(m_parameters.frameRate);
    std::vector<CPreloadImage*> kept;
    for (int i = 0; i < sequence.GetCount(); ++i) {
        CPreloadImage* image = sequence.GetImage(i);
        if (!image)
            continue;
        if (m_parameters.frameRate != 0) {
            const CThermoPtr frame = image->GetThermo();
            if (!frame)
                continue;
            int skip = 0;
            sieve.OnEvent(skip, UtcTimeOf(*frame));
            if (skip)
                continue;
        }
        kept.push_back(image);
    }
    // With 40 frames kept and framesBefore at 10, the frames 30 to 39 are saved, oldest first.
    const std::size_t count = std::min(kept.size(), std::size_t(m_parameters.framesBefore));
    // Passes false because these frames have already been thinned.
    for (std::size_t i = kept.size() - count; i < kept.size(); ++i)
        SaveFrame(*kept[i], false);
}

// With thin set, the frame's own UTC time decides whether it is due, not the time of the call. A
// rate of 0 turns thinning off.
bool ImageCollector::SaveFrame(CPreloadImage& image, bool thin)
{
    const CThermoPtr frame = image.GetThermo();
    if (!frame)
        return false;
    if (frame == m_lastSaved)
        return true; // already in the recording (the last of the frames before)
    if (thin && m_parameters.frameRate != 0) {
        int skip = 0;
        m_sieve.OnEvent(skip, UtcTimeOf(*frame));
        if (skip)
            return false;
    }
    const bool saved = SaveThermo(frame);
    if (saved)
        UpdateWriteRate();
    // Runs after a failed save too, since the open methods leave their error in m_lastError and do
    // not report it themselves.
    ReportErrors();
    return saved;
}

// Opens the target on the first frame that needs it, so the file or folder is named from that
// frame's time and message text. Returns false if the target cannot be opened or the saver does
// not take the frame.
bool ImageCollector::SaveThermo(const CThermoPtr& frame)
{
    // The correction parameters that the document applies now go with the frame.
    const std::shared_ptr<const ThermoRestorePoint> restore =
        DocCorrectParameterScope::GetDocumentParameters(m_document, *frame).CreateRestorePoint();
    RunningRecordingLocation& location = *m_parameters.runningLocation;
    bool handed = false;
    if (location.GetLocation()->HasFlag(RecordingLocation::FlagOneSequenceFile)) {
        if (!m_writer)
            OpenSequenceWriter(*frame);
        if (!m_writer)
            return false;
        handed = m_saver.SaveImage(m_writer, *frame, restore);
    } else {
        if (!m_frameFolderOpen)
            OpenFrameFolder(*frame);
        if (!m_frameFolderOpen)
            return false;
        const CString path =
            location.NextFramePath(UtcTimeOf(*frame).GetUTCAsLocal(), frame->GetMessageText()) + "." +
            CNorvaly::GetTypeKey(CNorvaly::TypeImage);
        handed = m_saver.SaveImage(path, *frame, restore);
    }
    // Set after the target is opened, because opening clears m_lastSaved.
    if (handed)
        m_lastSaved = frame;
    return handed;
}

// The first save only starts the measurement; a rate is sent to the listeners from later saves,
// whenever the saver has one ready.
void ImageCollector::UpdateWriteRate()
{
    if (m_firstSave) {
        m_firstSave = false;
        m_saver.RestartFrameRate();
        return;
    }
    double rate = 0;
    if (m_saver.MeasureFrameRate(rate))
        m_events.NotifySinks(&ImageCollectorEventSink::OnWriteFrameRate, this, rate);
}

// Reports one error per call, the collector's own before the saver's, which then waits for the
// next call. The text is cleared before the listeners run, and m_reporting stops a listener that
// causes another save from entering here again.
void ImageCollector::ReportErrors()
{
    if (m_reporting)
        return;
    CString text = m_lastError;
    if (!text.IsEmpty()) {
        m_lastError.Empty();
    } else {
        text = m_saver.GetLastError();
        if (text.IsEmpty())
            return;
        m_saver.ResetLastError();
    }
    m_reporting = true;
    try {
        m_events.NotifySinks(&ImageCollectorEventSink::OnCollectorError, this, text);
    } catch (...) {
        // Without this reset an exception from a listener would block later reports for good.
        m_reporting = false;
        throw;
    }
    m_reporting = false;
}

// The text passed in is not used: the posted call asks the saver for its last error, so one that
// SaveFrame has reported and reset meanwhile is not reported twice.
void ImageCollector::OnSaverError(const CString&)
{
    RunLater::Instance()->Post([this] { ReportErrors(); }, m_context.get());
}

void ImageCollector::OpenSequenceWriter(const CThermo& frame)
{
    try {
        const CString extension = CNorvaly::GetTypeKey(CNorvaly::TypeSequence);
        CRefcountPtr<CNorvalySequenceWriter> writer = CNorvalySqManager::GetSequenceWriter(extension);
        if (!writer)
            throw CCustomException("No sequence writer for ." + extension + " files.");
        const CString base =
            m_parameters.runningLocation->NextPath(UtcTimeOf(frame).GetUTCAsLocal(), frame.GetMessageText());
        writer->Create(base + "." + extension);
        // Assigned only once Create has succeeded. After a failure m_writer stays null, SaveThermo
        // gives up on this frame and the next one tries to open a file again.
        m_writer = writer;
        SaveCollection(base + "." + CollectionExtension);
        m_lastSaved = nullptr;
        m_events.NotifySinks(&ImageCollectorEventSink::OnWritingLocation, this, writer->GetPath());
    } catch (const CException& error) {
        m_lastError = error.GetErrorMessage();
    }
}

void ImageCollector::SaveCollection(const CString& path)
{
    // The recording goes on without it: its frames matter more than their analysis layout.
    CCollection& collection = m_document.GetCollection();
    if (!collection.SaveFile(path, false))
        m_lastError = collection.GetLastError();
}

// On failure m_frameFolderOpen stays false, so the next frame makes a new attempt.
void ImageCollector::OpenFrameFolder(const CThermo& frame)
{
    const CString path =
        m_parameters.runningLocation->NextPath(UtcTimeOf(frame).GetUTCAsLocal(), frame.GetMessageText());
    if (!EnsureFolder(path.toQString())) {
        m_lastError = FolderNotCreatedText(path);
        return;
    }
    CString parent, name;
    SplitPath(path, parent, name);
    // The collection file takes the folder's own name: for a folder "run7" it is "run7/run7" plus
    // the extension.
    SaveCollection(path + "/" + name + "." + CollectionExtension);
    m_frameFolderOpen = true;
    m_lastSaved = nullptr;
    m_events.NotifySinks(&ImageCollectorEventSink::OnWritingLocation, this, path);
}

} // namespace tessaro
