/*
 * Checks how encoder settings are read from parameter text, along with the codec id, name and port
 * helpers. A table pairs small texts with the section name and settings that
 * `ParseCodecParameters` must return for one codec. The corpus test then runs whole files from the
 * source tree through a shared check and expects no exception.
 */
#include "platform/vossik/VideoServerCodecs.h"
#include "CodecParametersCheck.h"
#include "common/TestData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tessaro;

TEST(VideoServerCodecs, ParameterFileSectionsAndDefaults)
{
    // For H.264 the [Codecs] entry leads to [fast264], so [x264] is never read. The result is
    // `threads` from [Common], then `speed-preset` and `key-int-max`; the comment line, the line
    // without an equals sign and the one with an empty key add nothing.
    const QByteArray file = "; encoder settings\n"
                            "[Codecs]\n"
                            "h264 = fast264\n"
                            "MJPEG =\n"
                            "[Common]\n"
                            "threads = 2\n"
                            "[fast264]\n"
                            "# comment\n"
                            "speed-preset = superfast\n"
                            "bad line without equals\n"
                            "= no key\n"
                            "key-int-max=30 ; kept as written\n"
                            "[jpeg]\n"
                            "idct-method = float\n"
                            "[x264]\n"
                            "never = used\n";
    struct Case
    {
        QByteArray text;
        e_VideoServerCodecId codec;
        const char* name;
        // Expected settings, those from [Common] ahead of the codec's own section.
        CodecParameters parameters;
    } cases[] = {
        {file,
         VideoServerCodecH264,
         "fast264",
         {{"threads", "2"}, {"speed-preset", "superfast"}, {"key-int-max", "30 ; kept as written"}}},
        // An empty entry keeps the default section name.
        {file, VideoServerCodecMJPEG, "jpeg", {{"threads", "2"}, {"idct-method", "float"}}},
        {QByteArray(), VideoServerCodecH264, "x264", {}},
        // A codec section named like a shared one does not read it twice.
        {"[Codecs]\nH264=common\n[Common]\na=1\n", VideoServerCodecH264, "common", {{"a", "1"}}},
        // Section and key names compare without case; CR LF lines.
        {"[CODECS]\r\nH264=Mine\r\n[mine]\r\nb = 2\r\n", VideoServerCodecH264, "Mine", {{"b", "2"}}},
        {"[unterminated\nx=1\n[x264\ny=2\n", VideoServerCodecH264, "x264", {}},
    };
    for (const Case& c : cases) {
        // In the last case neither header is closed, so x=1 and y=2 belong to no section: the
        // default name x264 comes back with no settings.
        const CodecSection section = ParseCodecParameters(c.text, c.codec);
        EXPECT_EQ(section.name, CString(c.name)) << c.text.constData();
        EXPECT_EQ(section.parameters, c.parameters) << c.text.constData();
    }
}

TEST(VideoServerCodecs, IdsTextsAndPorts)
{
    EXPECT_EQ(AllVideoServerCodecIds(true), std::vector<e_VideoServerCodecId>{VideoServerCodecH264});
    EXPECT_EQ(AllVideoServerCodecIds(false).size(), 2u);
    EXPECT_TRUE(IsVideoServerCodecId(28));
    EXPECT_FALSE(IsVideoServerCodecId(0));
    EXPECT_EQ(ToString(VideoServerCodecH264), CString("H264"));
    EXPECT_EQ(GetDefaultCodecName(VideoServerCodecH264), CString("x264"));
    // The argument is added to 8554, so 2 gives 8556.
    EXPECT_EQ(GetDefaultRtspPort(0), 8554);
    EXPECT_EQ(GetDefaultRtspPort(2), 8556);
}

// Parameter files of every kind (the fuzz target's corpus) read cleanly; the installed file gives
// the H.264 encoder its two settings.
TEST(VideoServerCodecsCorpus, EveryCorpusFileReadsCleanly)
{
    const QDir corpus(test::SourcePath(QStringLiteral("tests/platform/vossik/rtsp_ini_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // A missing or empty directory gives an empty list, and the loop would then pass without
    // checking a file.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        // Without this stop an unopened file would read as empty text, which parses without
        // complaint.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_NO_THROW(test::ReadCodecParameterFile(text));
        // Matched by exact file name, so renaming that corpus file skips the count.
        if (name == QLatin1String("installed"))
            EXPECT_EQ(ParseCodecParameters(text, VideoServerCodecH264).parameters.size(), 2u);
    }
}
