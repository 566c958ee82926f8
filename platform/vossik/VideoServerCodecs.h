#pragma once
// The video server's codecs and the reader of its codec parameter file.
//
// Codec ids are this library's own numbers; each names an encoder element and the RTP payloader
// that carries its output. The parameter file ("rtsp_streaming.ini") is an INI text:
//   [Codecs]   key = a codec's text (ToString), value = the name of that codec's section
//   [Common]   key = value pairs handed to every codec
//   [<codec>]  key = value pairs of that codec, after the common ones
// A codec without an entry under [Codecs] uses its default section name (GetDefaultCodecName).
// Keys name encoder properties; values are set on the element by name, never placed into a
// pipeline description. Lines starting with ';' or '#' are comments. Any thread.
#include "platform/framework/CString.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace tessaro {

enum e_VideoServerCodecId : int
{
    VideoServerCodecMJPEG = 8,
    VideoServerCodecH264 = 28,
};

using CodecParameters = std::vector<std::pair<CString, CString>>;

// The codecs offered; publishing to the web offers only those a browser plays (H.264).
std::vector<e_VideoServerCodecId> AllVideoServerCodecIds(bool publish);
// True for an id this library knows.
bool IsVideoServerCodecId(int id);
// The codec's text in the parameter file ("H264", "MJPEG"); empty for an unknown id.
CString ToString(e_VideoServerCodecId codec);
// The codec's name as shown to the user.
CString ToDisplayString(e_VideoServerCodecId codec);
// The section name used when the file does not name one ("x264", "jpeg").
CString GetDefaultCodecName(e_VideoServerCodecId codec);
// The default RTSP port of an application instance: 8554 + index.
int GetDefaultRtspPort(int instanceIndex);

// What the parameter file gives one codec.
struct CodecSection
{
    CString name;               // the codec's section name
    CodecParameters parameters; // the common pairs, then the codec's own
};
// Reads the codec's section name and parameters from the text of the parameter file.
CodecSection ParseCodecParameters(const QByteArray& text, e_VideoServerCodecId codec);
// The same from the file; a missing or unreadable file gives the default name and no parameters.
CodecSection ReadCodecParameters(const CString& path, e_VideoServerCodecId codec);

} // namespace tessaro
