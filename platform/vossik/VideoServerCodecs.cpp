/*
 * Holds a fixed table of video codecs and reads the encoder parameters for one of them out of INI
 * text. Lookups by id go through FindCodec and answer an unknown id with an empty string or false.
 * Reading runs from ReadCodecParameters to ParseCodecParameters, which splits the text into
 * sections with ParseIni, picks the codec's section name and then joins the shared pairs and the
 * codec's own.
 */
#include "platform/vossik/VideoServerCodecs.h"

#include "platform/dravune/OutsideFile.h"

#include <QList>

namespace tessaro {

namespace {

// A codec parameter file is a few lines of text; a larger one is not read.
constexpr qint64 kMaxCodecParameterFileBytes = qint64(1) << 20;

struct CodecEntry
{
    e_VideoServerCodecId id;
    const char* text;
    const char* display;
    const char* defaultName;
    bool web;
};

constexpr CodecEntry kCodecs[] = {
    {VideoServerCodecH264, "H264", "H.264", "x264", true},
    {VideoServerCodecMJPEG, "MJPEG", "Motion JPEG", "jpeg", false},
};

const CodecEntry* FindCodec(int id)
{
    for (const CodecEntry& entry : kCodecs)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// The key/value pairs of every section, in file order; keys and section names compare without case.
using Section = std::pair<QByteArray, CodecParameters>;

std::vector<Section> ParseIni(const QByteArray& text)
{
    std::vector<Section> sections;
    Section* current = nullptr;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            // An unclosed header drops the pairs after it until the next good header, so they
            // don't land in the section before.
            if (end < 0) {
                current = nullptr;
                continue;
            }
            sections.emplace_back(line.mid(1, end - 1).trimmed().toLower(), CodecParameters());
            // Taken anew after each emplace_back, because growth of the vector can move the
            // sections and leave an older pointer dangling.
            current = &sections.back();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Skips pairs before the first header, lines without '=' and lines with nothing before it.
        // Only the first '=' splits, so "a=b=c" gives key a and value b=c.
        if (!current || equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        if (key.isEmpty())
            continue;
        // Bytes are kept as written (UTF-8 is expected; nothing is re-encoded).
        current->second.emplace_back(CString(key.toStdString()),
                                     CString(line.mid(equals + 1).trimmed().toStdString()));
    }
    return sections;
}

void AppendSection(const std::vector<Section>& sections, const QByteArray& name, CodecParameters& out)
{
    for (const Section& section : sections)
        if (section.first == name)
            out.insert(out.end(), section.second.begin(), section.second.end());
}

} // namespace

std::vector<e_VideoServerCodecId> AllVideoServerCodecIds(bool publish)
{
    std::vector<e_VideoServerCodecId> ids;
    for (const CodecEntry& entry : kCodecs)
        if (!publish || entry.web)
            ids.push_back(entry.id);
    return ids;
}

bool IsVideoServerCodecId(int id)
{
    return FindCodec(id) != nullptr;
}

CString ToString(e_VideoServerCodecId codec)
{
    const CodecEntry* entry = FindCodec(codec);
    return entry ? CString(entry->text) : CString();
}

CString ToDisplayString(e_VideoServerCodecId codec)
{
    const CodecEntry* entry = FindCodec(codec);
    return entry ? CString(entry->display) : CString();
}

CString GetDefaultCodecName(e_VideoServerCodecId codec)
{
    const CodecEntry* entry = FindCodec(codec);
    return entry ? CString(entry->defaultName) : CString();
}

int GetDefaultRtspPort(int instanceIndex)
{
    return 8554 + instanceIndex;
}

CodecSection ParseCodecParameters(const QByteArray& text, e_VideoServerCodecId codec)
{
    const std::vector<Section> sections = ParseIni(text);
    CodecSection result;
    result.name = GetDefaultCodecName(codec);
    const CString codecText = ToString(codec);
    for (const Section& section : sections) {
        if (section.first != "codecs")
            continue;
        // An empty value leaves the default name in place; of several filled entries the last one
        // wins.
        for (const auto& [key, value] : section.second)
            if (!value.IsEmpty() && key.CompareNoCase(codecText) == 0)
                result.name = value;
    }
    // Common pairs go first, so a codec's own pair for the same key comes later in the list.
    AppendSection(sections, "common", result.parameters);
    // ParseIni lower-cases section names, so the name is lowered to match. The two reserved names
    // are left out: "common" would be appended twice, and "codecs" would turn name entries into
    // encoder parameters.
    const QByteArray own = QByteArray::fromStdString(result.name.str()).toLower();
    if (own != "codecs" && own != "common")
        AppendSection(sections, own, result.parameters);
    return result;
}

CodecSection ReadCodecParameters(const CString& path, e_VideoServerCodecId codec)
{
    // A file that cannot be read (or is no text file of a sane size) gives the defaults.
    QByteArray text;
    // Clearing keeps whatever a failed read left in text from being parsed.
    if (!OutsideFile::TryReadAll(path.toQString(), kMaxCodecParameterFileBytes, text))
        text.clear();
    return ParseCodecParameters(text, codec);
}

} // namespace tessaro
