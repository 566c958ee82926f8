#pragma once
// AVWriter: writes a video clip as an AVI file of Motion JPEG frames (libavformat, libavcodec).
// Every frame is a picture of the clip's width and height, stored at that size with square
// pixels, so nothing is stretched; a picture of another size is put at the frame's top left
// on white and cut where it is larger, never scaled.
//
// The path is a local file name, used as it is: it never reaches libavformat, which writes into
// this object's own output (AtomicFile), so a name such as "concat:a|b" or "http://x" is a file of
// that name and no protocol of the library is ever opened. The clip is written to a temporary file
// beside the target and renamed into place when it is closed; a clip that met an error is not put
// in place, and a file that stood there stays as it was.
//
// Error codes are positive: the system's error number where a system call failed (13 for a
// folder that may not be written), otherwise the negated error value of the FFmpeg libraries.
// One thread at a time.
#include "platform/framework/CString.h"

#include <QImage>

#include <memory>

namespace tessaro {

class AVWriter
{
public:
    // Opens the clip for frames of width x height pixels shown at frameRate frames per second.
    // Throws the error code (an int) when it cannot be opened; nothing is left behind then.
    AVWriter(const CString& path, int width, int height, double frameRate);
    // Closes the clip when Close was not called.
    ~AVWriter();

    AVWriter(const AVWriter&) = delete;
    AVWriter& operator=(const AVWriter&) = delete;

    // Appends a frame: 0, or the error code. After an error no more frames are taken (the same
    // code is answered).
    int WriteFrame(const QImage& bitmap);
    // Writes the remaining frames and the index, and puts the file in place: 0, or the error code
    // (also the one of an earlier WriteFrame). Further calls answer the same.
    int Close();

    int GetWidth() const;
    int GetHeight() const;
    // Frames taken so far.
    int GetFrameCount() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tessaro
