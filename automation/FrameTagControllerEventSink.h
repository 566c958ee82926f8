#pragma once
// FrameTagControllerEventSink: the listener of the frame-tag controller (FrameTagController),
// told on the user-interface thread whenever the tag was entered or read again from the project.
namespace tessaro {

class FrameTagController;

class FrameTagControllerEventSink
{
public:
    virtual ~FrameTagControllerEventSink() = default;

    virtual void OnFrameTagChanged(FrameTagController& /*controller*/) {}
};

} // namespace tessaro
