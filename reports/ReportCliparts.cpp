/*
 * Holds the table of pictures offered to report templates and turns it into a clipart scheme.
 * CreateReportClipartScheme walks the table from top to bottom, translates the caption and
 * description of an entry and adds the resulting traits, so the table order becomes the scheme
 * order. The texts are looked up during that call, which means a scheme keeps the language it was
 * made in.
 */
#include "reports/ReportCliparts.h"

#include "app/SharedHelpers.h"

#include <QColor>

namespace tessaro {

namespace {

// A translation key with its English text; Translate hands both to TranslateText.
struct TextKey
{
    const char* key;
    const char* text;
};

struct ClipartDefinition
{
    // One of the ReportClipart names. Requests carry it, so it is passed on untranslated.
    const char* name;
    TextKey caption;
    TextKey description;
    QRgb colour1;
    QRgb colour2;
    QSize size;
    int optionsA;
    // A bit mask: the 31 of "Infrared" is the 15 of the other entries plus
    // ReportClipart::OptionNoScale (0x10, which is 16).
    int optionsB;
};

// The four trend entries share this pair of colours, so a change here recolours them together.
constexpr QRgb kTrendColour1 = qRgb(68, 73, 7);
constexpr QRgb kTrendColour2 = qRgb(231, 240, 106);
// Shared by the seven diagram entries, from the profile to the last trend.
constexpr QSize kDiagramSize(474, 180);

// The captions of "BoxlineTrend" are two texts joined (see CreateReportClipartScheme).
const ClipartDefinition kCliparts[] = {
    {ReportClipart::ImagePoints,
     {"WD0171", "Spots"},
     {"S0200", "List of analysis spots and hot spots."},
     qRgb(0, 102, 0),
     qRgb(153, 204, 0),
     QSize(181, 62),
     2,
     15},
    {ReportClipart::ImageInfo,
     {"S0201", "Image Info"},
     {"S0202", "Table of image parameters (filename, date, time, etc.)."},
     qRgb(0, 255, 153),
     qRgb(0, 128, 128),
     QSize(186, 121),
     0,
     15},
    {ReportClipart::Infrared,
     {"S0203", "Infrared Image"},
     {"S0204", "Infrared image and temperature scale."},
     qRgb(255, 204, 0),
     qRgb(204, 102, 0),
     QSize(408, 240),
     0,
     31},
    {ReportClipart::Visual,
     {"S0205", "Visual Image"},
     {"S0206", "Visual image linked to the infrared image."},
     qRgb(153, 204, 255),
     qRgb(0, 0, 255),
     QSize(320, 240),
     4,
     15},
    {ReportClipart::Profile,
     {"S0207", "Profile Diagram"},
     {"S0208", "Diagram showing temperatures along some line."},
     qRgb(255, 153, 102),
     qRgb(204, 51, 0),
     kDiagramSize,
     4,
     15},
    {ReportClipart::Histogram,
     {"S0173", "Histogram"},
     {"S0210", "Diagram showing temperature distribution in some area."},
     qRgb(255, 153, 153),
     qRgb(204, 102, 0),
     kDiagramSize,
     4,
     15},
    {ReportClipart::EnvelopeProfile,
     {"S0177", "Envelope Profile"},
     {"S0212", "Min-max temperature at every line of an area."},
     qRgb(14, 97, 92),
     qRgb(31, 214, 204),
     kDiagramSize,
     4,
     15},
    {ReportClipart::MixedTrend,
     {"TA000116", "Mixed Trend"},
     {"TA001918", "An object temperature change over time."},
     kTrendColour1,
     kTrendColour2,
     kDiagramSize,
     4,
     15},
    {ReportClipart::PointTrend,
     {"S0180", "Point Trend"},
     {"S0214", "A spot temperature change over time."},
     kTrendColour1,
     kTrendColour2,
     kDiagramSize,
     4,
     15},
    {ReportClipart::AreaTrend,
     {"S0182", "Area Trend"},
     {"S0216", "Min-max-average temperature in an area over time."},
     kTrendColour1,
     kTrendColour2,
     kDiagramSize,
     4,
     15},
    {ReportClipart::BoxlineTrend,
     {"S0183", "Box Line Trend"},
     {"S0218", "Envelope profile for a sequence of images."},
     kTrendColour1,
     kTrendColour2,
     kDiagramSize,
     4,
     15},
};

CString Translate(const TextKey& text)
{
    return TranslateText(text.key, text.text);
}

} // namespace

CReportClipartSchemePtr CreateReportClipartScheme()
{
    CReportClipartSchemePtr scheme = CReportClipartScheme::Create();
    for (const ClipartDefinition& clipart : kCliparts) {
        CString caption = Translate(clipart.caption);
        // The conversion to CString makes this a comparison of characters, not of pointer
        // addresses. With the English texts the joined caption reads "Box Line Trend / Profile
        // Trend Envelope".
        if (CString(clipart.name) == ReportClipart::BoxlineTrend)
            caption += " / " + TranslateText("TA000027", "Profile Trend Envelope");
        scheme->Add(CReportClipartTraits::Create(
            CString(clipart.name), caption, Translate(clipart.description), clipart.colour1, clipart.colour2,
            clipart.size, clipart.optionsA, clipart.optionsB));
    }
    return scheme;
}

} // namespace tessaro
