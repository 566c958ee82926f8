#pragma once
// What the overlapped saver tells its listeners (the image collector). Every operation is called
// on the saver's thread, except OnSaverError for a frame dropped at a full queue, which is called
// on the thread that handed the frame over.
#include "platform/framework/CString.h"

namespace tessaro {

class PreloadImageOverlappedSaverEventSink
{
public:
    virtual ~PreloadImageOverlappedSaverEventSink() = default;

    // A frame was written: the sequence file it went into (with the frames it holds now) or the
    // frame file written (1).
    virtual void OnImageSaved(const CString& path, int frameCount) = 0;
    // The first frameCount frames of the sequence file are on disk (a sync, or its close).
    virtual void OnImagesSynced(const CString& path, int frameCount) = 0;
    // The write rate over the last measuring window, in frames per second.
    virtual void OnWriteFrameRate(double framesPerSecond) = 0;
    // A frame could not be written or was dropped; the text says why.
    virtual void OnSaverError(const CString& text) = 0;
};

} // namespace tessaro
