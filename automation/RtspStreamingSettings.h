#pragma once
// The RTSP and web-publishing settings of the project section "ImageStreamer", which the RTSP
// streamer and the "RTSP Streaming" setup page share, and the per-user stream credentials.
//
// Keys: "EnableRtsp" (0/1), "RtspPort" (default 8554 + the instance index), "RtspBindAddress"
// (default "127.0.0.1"), "RtspMaxSessions" (the clients served at once, 1 to 64, default 8; more
// are answered "503 Service Unavailable"), "Codec" (28), "FPS" (15), "Quality" (50), "PublishToWeb",
// "StreamName", "WebProxy", "ProxyAddress". The codec's section name and encoder parameters come
// from "rtsp_streaming.ini" in the program's share folder. The stream ID and password live only in
// the user's keyring. User-interface thread.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/vossik/VideoServer.h"

namespace tessaro {

class SettingsProfile;

inline constexpr const char* kImageStreamerSection = "ImageStreamer";
inline constexpr const char* kDefaultRtspBindAddress = "127.0.0.1";
inline constexpr const char* kRtspStreamingIniName = "rtsp_streaming.ini";

struct WebPublishingSettings
{
    bool publish = false;
    CString streamName;
    CString streamId;
    CString password; // never stored in projects, settings or logs
    bool runLocally = true;
    CString relayAddress;
};

// The address of a relay on this computer.
CString GetDefaultProxyAddress();
// The default port of this program instance.
int GetProgramDefaultRtspPort();
// The path of "rtsp_streaming.ini" in the program's share folder.
CString GetRtspStreamingIniPath();
// Fills the codec's section name and parameters from the parameter file.
void ReadCodecSettings(RtspStreamSettings& settings);

// Each output only when given.
void ReadRtspSettings(const SettingsProfile& section, bool* enabled, RtspServerConfig* config,
                      RtspStreamSettings* settings);
void ReadWebPublishingSettings(const SettingsProfile& section, bool* publish, CString* streamName,
                               bool* runLocally, CString* relayAddress);
// The shared "ImageStreamer" section of the current project (the master project's when there is one).
CRefcountPtr<SettingsProfile> GetImageStreamerSection();

// The text that keys this installation's stream credentials in the keyring.
CString GetStreamSourceKey();
// The stream ID (with the instance index) and password from the keyring; the ID is made on first
// use. Throws CException when the keyring cannot be reached.
void ReadStreamCredentials(CString& streamId, CString& password);

} // namespace tessaro
