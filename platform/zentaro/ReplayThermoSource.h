#pragma once
// ReplayThermoSource: a recorded sequence file (".irs") played as a camera ("Replay" in the source
// list). Frames are read through the image library in file order and delivered like a camera's,
// with fresh camera stamps and counters and the time of delivery; their pixels, calibration,
// parameters, message text and metadata are the file's. Automation states stored in the file are
// not passed on: a camera delivers none, the live worker marks its own processing frames.
//
// Connection parameters:
//   "Path"       the sequence file (required); it is opened and checked on connection
//   "Loop"       "1" (default) starts again after the last frame; "0" ends delivery there, after
//                which the camera stays silent as a camera that was switched off
//   "FrameRate"  frames per second when the frame buffer asks no rate; default: the file's own
//                rate from its first and last frame times, else 25
// A frame the file cannot give (damaged) is a corrupted frame (property 5) and is skipped.
#include "platform/zentaro/ThreadedThermoSource.h"

#include <memory>

namespace tessaro {

class CNorvalySequenceFile;

class ReplayThermoSource : public ThreadedThermoSource
{
public:
    static constexpr const char* FactoryId = "Replay";

    ReplayThermoSource() = default;
    ~ReplayThermoSource() override;

    CString GetFactoryId() const override { return FactoryId; }
    // Asks for the sequence file to replay (starting in the current file's folder) and connects
    // with it, keeping the other parameters; false when the user cancels or the file is refused.
    bool ConnectInteractive(QWidget* parent) override;
    // Frames in the connected file (0 when not connected).
    int GetFileFrameCount() const;

protected:
    bool OnConnect(ThermoSourceParameters& parameters, CString& cameraName, double& ownFps,
                   CString& error) override;
    CThermoPtr ProduceFrame(std::uint64_t index) override;

private:
    // Set on connection (controlling thread, not acquiring), read by the acquisition thread.
    std::shared_ptr<CNorvalySequenceFile> m_file;
    bool m_loop = true;
};

} // namespace tessaro
