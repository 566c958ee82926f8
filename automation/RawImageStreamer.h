#pragma once
// RawImageStreamer: the automation module that sends every processing frame's measured values,
// condition states and, on request, pixels as an RTP stream. It is built with image streaming;
// until then it has nothing to stop. User-interface thread only.
namespace tessaro {

class RawImageStreamer
{
public:
    void Stop() {}
};

} // namespace tessaro
