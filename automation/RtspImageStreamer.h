#pragma once
// RtspImageStreamer: the automation module that serves the live picture as an RTSP video stream.
// It is built with image streaming; until then it has nothing to stop. ImageStreamersAutoStart
// starts both streamers at the automatic start of automation mode. User-interface thread only.
#include "automation/RawImageStreamer.h"

namespace tessaro {

class ProcessControlSession;

class RtspImageStreamer
{
public:
    void Stop() {}
};

// Starts the RTP and the RTSP streamer with the session when the project's streaming section asks
// for them. False when one failed (logged).
inline bool ImageStreamersAutoStart(RawImageStreamer& raw, RtspImageStreamer& /*rtsp*/,
                                    ProcessControlSession& session)
{
    if (!RawImageStreamerAutoStart(raw, session))
        return false;
    return true;
}

} // namespace tessaro
