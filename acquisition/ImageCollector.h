#pragma once
// ImageCollector: does the writing for an image recorder while the recorder is attached to the live
// document. It saves the frames the recorder hands it into the recording location, either into one
// sequence file per recording or as one file per frame in a folder per recording, through the
// overlapped saver (PreloadImageOverlappedSaver), so the delivery of live frames is never held up
// by the disk.
//
// - Frames are thinned to the parameters' frame rate by their own (UTC) time stamps.
// - At the start of a recording the last frames of the document's sequence (frames before, thinned
//   by a sieve of their own) are saved first; after a stop, frames after are saved before the file
//   closes. Both counts are bounded to 0 .. MaxFramesAround.
// - Every saved frame carries the correction parameters that the document applies at the moment it
//   is saved (a restore point the saver applies to its copy).
// - The document's analysis collection is saved beside each sequence file (same name, ".cltsq"), or
//   inside each frame folder (named like the folder).
// - With "cycles together" (RecordingLocation::FlagCyclesTogether) the file or frame folder stays
//   open from one recording cycle to the next.
// - A name that exists is never replaced: the running location skips it, the writers refuse it.
//
// Errors (a file that cannot be opened, a frame dropped at a full saver queue, a failing background
// write) are reported through OnCollectorError: at the next frame saved, or, for the saver's
// background errors, by a queued call as soon as the user-interface thread is free. A report never
// nests inside another: what a listener's reaction runs into waits for the next report.
//
// Threads: user-interface thread only; the saver writes on its own thread.
#include "acquisition/ImageCollectorEventSink.h"
#include "acquisition/ImageRecorderParameters.h"
#include "platform/dravune/CSieveSpeedByExternalClock.h"
#include "platform/dravune/EventSource.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/PreloadImageOverlappedSaver.h"

#include <memory>

class QObject;

namespace tessaro {

class CNorvalySequenceWriter;
class CPreloadImage;
class ThermoDoc;

class ImageCollector final : private PreloadImageOverlappedSaverEventSink
{
public:
    static constexpr int MaxFramesAround = 100;
    static constexpr const char* CollectionExtension = "cltsq";

    // Creates the location's folder. Throws CCustomException: no running location, an invalid
    // location ("Storage location is invalid!"), a folder that cannot be created ("Failed to create
    // directory: '<folder>'.").
    ImageCollector(ThermoDoc& document, const ImageRecorderParameters& parameters);
    // Stops without frames after, waits until the saver has written every frame handed to it.
    ~ImageCollector() override;
    ImageCollector(const ImageCollector&) = delete;
    ImageCollector& operator=(const ImageCollector&) = delete;

    const EventSourceT<ImageCollectorEventSink>& GetEventSource() const { return m_events; }

    // Starts a recording; nothing while recording. A file left open by pending frames after is
    // closed first (unless cycles together); a recording that opens a new file begins with the
    // frames before.
    void StartRecording();
    // Ends the recording; frames after are saved when allowed.
    void StopRecording(bool framesAfterAllowed);
    // A processing frame of the live document (its document image): saved while recording or while
    // frames after are due. True when it was saved (handed to the saver).
    bool OnFrame(CPreloadImage& image);
    bool IsRecording() const { return m_recording; }
    bool IsRecordingFramesAfter() const { return !m_recording && m_framesAfterLeft > 0; }

    int GetFramesBefore() const { return m_parameters.framesBefore; }
    int GetFramesAfter() const { return m_parameters.framesAfter; }
    // Waits until the saver has written every frame handed over so far.
    void WaitAllPendingOperation() { m_saver.WaitAllPendingOperation(); }

private:
    // Closes the sequence file or frame folder when nothing more is due and cycles do not go
    // together.
    void CloseIfIdle();
    void SaveFramesBefore();
    bool SaveFrame(CPreloadImage& image, bool thin);
    bool SaveThermo(const CThermoPtr& frame);
    void OpenSequenceWriter(const CThermo& frame);
    void OpenFrameFolder(const CThermo& frame);
    // Saves the document's analysis collection; a failure is stored as the last error.
    void SaveCollection(const CString& path);
    void UpdateWriteRate();
    // Reports the collector's last error, else the saver's, and resets it.
    void ReportErrors();
    bool IsCyclesTogether() const;

    // PreloadImageOverlappedSaverEventSink (the saver's thread): errors are reported by a queued call.
    void OnImageSaved(const CString&, int) override {}
    void OnImagesSynced(const CString&, int) override {}
    void OnWriteFrameRate(double) override {}
    void OnSaverError(const CString& text) override;

    EventSourceT<ImageCollectorEventSink> m_events;
    ThermoDoc& m_document;
    ImageRecorderParameters m_parameters;
    bool m_recording = false;
    bool m_firstSave = true;
    bool m_frameFolderOpen = false;
    bool m_reporting = false; // an error report is being told to the listeners
    int m_framesAfterLeft = 0;
    CString m_lastError;
    CRefcountPtr<CNorvalySequenceWriter> m_writer;
    // The frame saved last: the start of a recording can be handled while the recorder hands the
    // frame that the document has just taken, so the frames before already end with that frame.
    CThermoPtr m_lastSaved;
    CSieveSpeedByExternalClock m_sieve;
    // Bounds the life of the queued error reports (user-interface thread).
    std::unique_ptr<QObject> m_context;
    PreloadImageOverlappedSaver m_saver;
};

} // namespace tessaro
