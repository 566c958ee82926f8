#pragma once
// ImageCollectorEventSink: what an image collector (ImageCollector) tells its owner, the image
// recorder. Every operation takes the collector first, runs on the user-interface thread and does
// nothing by default.
#include "platform/framework/CString.h"

namespace tessaro {

class ImageCollector;

class ImageCollectorEventSink
{
public:
    virtual ~ImageCollectorEventSink() = default;

    // The sequence file or frame folder now written; empty when none is open any more.
    virtual void OnWritingLocation(ImageCollector* /*collector*/, const CString& /*path*/) {}
    // The write rate the saver measured, in frames per second.
    virtual void OnWriteFrameRate(ImageCollector* /*collector*/, double /*framesPerSecond*/) {}
    // The last frame after the stop was saved.
    virtual void OnFramesAfterDone(ImageCollector* /*collector*/) {}
    // An error of the collector or of its saver (a frame not saved, a file not opened).
    virtual void OnCollectorError(ImageCollector* /*collector*/, const CString& /*text*/) {}
};

} // namespace tessaro
