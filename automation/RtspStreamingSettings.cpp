/*
 * Reads the streaming settings from a project section, the codec parameters from an ini file and
 * the stream credentials from the keyring. ReadRtspSettings fills in defaults for missing keys and
 * ends by calling ReadCodecSettings, which needs the codec number already read. The instance index
 * goes into both the default port and the stream ID, so that program instances running side by
 * side can differ in both.
 */
#include "automation/RtspStreamingSettings.h"

#include "app/CalvetroApp.h"
#include "app/Project.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/SecretStore.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/vossik/TolvexSourceId.h"

#include <QDir>

namespace tessaro {

namespace {

constexpr const char* kSecretService = "calvetro";

int InstanceIndex()
{
    // Without an application object, or with a negative index, the index is taken as 0.
    const CalvetroApp* app = CalvetroApp::Get();
    return app ? std::max(0, app->GetInstanceIndex()) : 0;
}

} // namespace

CString GetDefaultProxyAddress()
{
    return "http://127.0.0.1:8083";
}

int GetProgramDefaultRtspPort()
{
    return GetDefaultRtspPort(InstanceIndex());
}

CString GetRtspStreamingIniPath()
{
    return CString(QDir(GetProgramShareFolder()).filePath(kRtspStreamingIniName));
}

void ReadCodecSettings(RtspStreamSettings& settings)
{
    // settings.codec must be set by the caller, as it selects the section; name and parameters are
    // overwritten with what that section yields.
    CodecSection section =
        ReadCodecParameters(GetRtspStreamingIniPath(), e_VideoServerCodecId(settings.codec));
    settings.codecName = section.name;
    settings.parameters = std::move(section.parameters);
}

void ReadRtspSettings(const SettingsProfile& section, bool* enabled, RtspServerConfig* config,
                      RtspStreamSettings* settings)
{
    if (enabled)
        *enabled = section.GetInt("EnableRtsp", 0) != 0;
    if (config) {
        config->port = section.GetInt("RtspPort", GetProgramDefaultRtspPort());
        config->bindAddress = section.GetString("RtspBindAddress", kDefaultRtspBindAddress);
        if (config->bindAddress.IsEmpty())
            config->bindAddress = kDefaultRtspBindAddress;
        // An out-of-range count falls back to the default and is not clamped: with a limit of 64
        // and a default of 8, a stored 100 gives 8 sessions, not 64.
        const int sessions = section.GetInt("RtspMaxSessions", RtspServerConfig::kDefaultMaxSessions);
        config->maxSessions = sessions >= 1 && sessions <= RtspServerConfig::kMaxMaxSessions
                                  ? sessions
                                  : RtspServerConfig::kDefaultMaxSessions;
    }
    if (settings) {
        settings->codec = section.GetInt("Codec", VideoServerCodecH264);
        settings->fps = section.GetInt("FPS", 15);
        settings->quality = section.GetInt("Quality", 50);
        ReadCodecSettings(*settings);
    }
}

void ReadWebPublishingSettings(const SettingsProfile& section, bool* publish, CString* streamName,
                               bool* runLocally, CString* relayAddress)
{
    if (publish)
        *publish = section.GetInt("PublishToWeb", 0) != 0;
    if (streamName) {
        *streamName = section.GetString("StreamName");
        // A stream without a name of its own goes by the project's name.
        if (streamName->IsEmpty())
            *streamName = Project::Instance().GetName();
    }
    if (runLocally)
        *runLocally = section.GetInt("WebProxy", 1) != 0;
    if (relayAddress)
        *relayAddress = section.GetString("ProxyAddress", GetDefaultProxyAddress());
}

CRefcountPtr<SettingsProfile> GetImageStreamerSection()
{
    return Project::Instance().GetSharedSection(kImageStreamerSection);
}

CString GetStreamSourceKey()
{
    return "Calvetro live streams";
}

void ReadStreamCredentials(CString& streamId, CString& password)
{
    const TolvexSourceCredentials credentials =
        ReadTolvexSourceId(SecretStore(kSecretService), GetStreamSourceKey());
    // Only the ID carries the instance index; the password is passed on as the keyring gives it.
    streamId = AddInstanceIndexToTolvexStringId(credentials.streamId, InstanceIndex());
    password = credentials.password;
}

} // namespace tessaro
