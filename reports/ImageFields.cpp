/*
 * Defines the report fields of a whole image and fills them for one frame position. Build creates
 * the group and its temperature-parameter sub-group and has to run before Compile, since each
 * value is added through a lookup of its field. Compile draws on two independent sources: the
 * picture supplies measurements, file name and capture data, and the correction parameter set
 * supplies the temperature parameters and the dew point. A value that its source cannot supply is
 * left out instead of being added as empty text.
 */
#include "reports/ImageFields.h"

#include "app/SharedHelpers.h"
#include "document/ThermoPicture.h"
#include "platform/dravune/CDateTime.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/ValueText.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "reports/ReportFieldFormatting.h"

#include <QFileInfo>

#include <string>

namespace tessaro {

void ImageFields::Build(std::uint32_t capabilities)
{
    // The samples of date and time show what today's values look like.
    const CDateTime now = CDateTime::GetLocalSystemTime();
    // The definitions below hold bare pointers into these two strings, so the strings have to be
    // declared first and outlive the array.
    const std::string dateSample = now.GetDateString(-1).GetString();
    const std::string timeSample = now.GetTimeString(false).GetString();
    constexpr auto frame = ReportFieldIndexFrame;
    const ReportFieldDefinition definitions[] = {
        {"IMG_FILENAME", frame, "Filename", "", nullptr, nullptr, "S0087", "Filename", "S0087-1",
         "Name of the file where image data is saved.", "Sample", 3.0},
        {"IMG_SIZE", frame, "ImageSize", "", "TA000234", "Image", "WD0241", "Size", "WD0231-1",
         "Image dimensions in pixels.", "320x240", 3.0},
        {"IMG_DATE", frame, "Date", "", nullptr, nullptr, "WD0232", "Date /camera", "WD0413",
         "Date when the image was created (from image meta-data).", dateSample.c_str(), 3.0},
        {"IMG_TIME", frame, "Time", "", nullptr, nullptr, "WD0233", "Time /camera", "WD0414",
         "Time when the image was created (from image meta-data).", timeSample.c_str(), 3.0},
        {"IMG_SENS", frame, "Sensitivity", "", nullptr, nullptr, "S0094", "Sensitivity", "S0094-1",
         "Smallest temperature difference that can be stored by the file format.", "0.01", 1.0},
        {"IMG_MESSAGE", frame, "ImageMessage", "", nullptr, nullptr, "S0095", "Message", "WD0415",
         "Text comment (from image meta-data).", "Sample", 4.0},
        {"IMG_DEW", frame, "DewPoint", "", nullptr, nullptr, "TA000319", "Dew point", "TA000320",
         "Temperature at which water condense on a body surface. Depends on the air humidity and "
         "temperature.",
         "20.0", 1.0},
        {"IMG_MAX", frame, "Max", "", "TA000234", "Image", "S0055", "Max", "TA001244",
         "Maximum temperature in the image.", "100.0", 1.0},
        {"IMG_MIN", frame, "Min", "", "TA000234", "Image", "S0053", "Min", "TA001245",
         "Minimum temperature in the image.", "100.0", 1.0},
        {"IMG_TSMAX", frame, "DisplayMax", "", nullptr, nullptr, "TA000458", "Displayed range max",
         "TA000459", "Upper limit value of the displayed temperature range.", "100.0", 1.0},
        {"IMG_TSMIN", frame, "DisplayMin", "", nullptr, nullptr, "TA000456", "Displayed range min",
         "TA000457", "Lower limit value of the displayed temperature range.", "100.0", 1.0},
    };
    // MakeGroup comes first because the fields and the sub-group are attached to the group it
    // creates. The parameters in turn have to be built before their group can be handed over.
    MakeGroup("TA000234", "Image");
    AddFields(definitions);
    m_parameters.Build("IMG_", CString(), frame, "Image", capabilities);
    m_group->AddSubGroup(m_parameters.GetGroup());
}

void ImageFields::Compile(int framePosition, const ThermoPicture* picture, const CCorrectParameterSet* set,
                          CReportFieldValueCollection& values) const
{
    // A missing picture or thermogram skips only the measurements; the parameters and the dew
    // point can still be filled from the set.
    if (picture && picture->GetThermo())
        CompileMeasurements(framePosition, *picture, values);
    // Called even when the set is null, so the parameter fields have to cope with a null set
    // themselves.
    m_parameters.Compile(framePosition, set, CString(), 0, values);
    CString dewPoint;
    // The dew point is compiled here, apart from the other parameters, because its field is
    // defined in this group's own list. It is added only when the set yields a text for it.
    if (set && GetCorrectParameterText(*set, CCorrectParameterSet::tag_dew_point, dewPoint))
        AddValue(framePosition, "IMG_DEW", dewPoint, values);
}

void ImageFields::CompileMeasurements(int framePosition, const ThermoPicture& picture,
                                      CReportFieldValueCollection& values) const
{
    // Dereferenced without a test: the caller has to make sure that the picture has a thermogram,
    // as Compile does.
    const CThermo& thermo = *picture.GetThermo();
    double minimum = 0.0;
    double maximum = 0.0;
    // These are the extremes of the image's values, whereas the pair below describes the palette
    // scale; the two can differ when the display range is narrowed or widened.
    if (thermo.CalculateMinMax(minimum, maximum, false)) {
        AddValue(framePosition, "IMG_MAX", T2S(&thermo, maximum, -1), values);
        AddValue(framePosition, "IMG_MIN", T2S(&thermo, minimum, -1), values);
    }
    // The same two variables are overwritten here, so the image's extremes have to be added before
    // this call.
    if (picture.GetPalScale().GetRangeMinMax(minimum, maximum)) {
        AddValue(framePosition, "IMG_TSMAX", T2S(&thermo, maximum, -1), values);
        AddValue(framePosition, "IMG_TSMIN", T2S(&thermo, minimum, -1), values);
    }
    // Only the last part of the path is reported: a picture stored as "images/a.jpg" gives
    // "a.jpg".
    AddValue(framePosition, "IMG_FILENAME", CString(QFileInfo(picture.GetPath().toQString()).fileName()),
             values);
    AddValue(framePosition, "IMG_SIZE", FormatString("%dx%d", picture.GetWidth(), picture.GetHeight()),
             values);
    // Date and time stand or fall together: without the time stamp flag neither is added, so no
    // placeholder date reaches the report. Both texts are taken from one converted local time and
    // therefore describe the same moment.
    if (thermo.GetFlags() & CThermo::FlagTimeStamp) {
        const CDateTime taken = CDateTime::FromQDateTime(thermo.LocalDateTime());
        AddValue(framePosition, "IMG_DATE", taken.GetDateString(-1), values);
        AddValue(framePosition, "IMG_TIME", taken.GetTimeString(true), values);
    }
    // "IMG_SENS" has no value: the image library keeps no sensitivity with an image.
    if (thermo.GetFlags() & CThermo::FlagMessage)
        AddValue(framePosition, "IMG_MESSAGE", thermo.GetMessageText(), values);
}

void ImageFields::AddValue(int framePosition, const char* key, const CString& value,
                           CReportFieldValueCollection& values) const
{
    // A key without a field in the group is skipped silently, so callers need no test of their
    // own. Key and caption are taken from the field found, which keeps the value consistent with
    // its definition.
    if (const CReportFieldTraits* field = FindField(key))
        values.AddFieldValue(framePosition, field->GetKey(), 0, field->GetLongCaption(), value);
}

} // namespace tessaro
