/*
 * Defines the two fields of the Camera group and adds their values for one image. Compile looks up
 * by key the fields that Build made and skips one it does not find. The unit sign comes from the
 * program-wide converter, the camera name from the image.
 */
#include "reports/CameraFields.h"

#include "document/ThermoPicture.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyCameras.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/quillet/CReportFieldValueCollection.h"

namespace tessaro {

namespace {

constexpr const char* kUnitDescription = "**(R0081_Temperature unit sign): °C, °F or K.";

const ReportFieldDefinition kDefinitions[] = {
    {"CAMERA", ReportFieldIndexFrame, "CameraModel", "", nullptr, nullptr, "R0083", "Camera name", "R0083-1",
     "Infrared camera model.", "Sample", 3.0},
    // A composite text as the description's key is translated piece by piece.
    {"U", ReportFieldIndexFrame, "U", "", nullptr, nullptr, "R0081", "Temperature unit sign",
     kUnitDescription, kUnitDescription, "K", 1.0},
};

} // namespace

void CameraFields::Build()
{
    MakeGroup("TA000232", "Camera");
    AddFields(kDefinitions);
}

void CameraFields::Compile(int framePosition, const ThermoPicture* picture,
                           CReportFieldValueCollection& values) const
{
    if (const CReportFieldTraits* unit = FindField("U"))
        values.AddFieldValue(framePosition, unit->GetKey(), 0, unit->GetCaption(),
                             TempUnitConv::Instance().GetUnitSymbol());
    // The unit is already added at this point because it needs no image; without a picture or its
    // thermal data only the camera name is left out.
    if (!picture || !picture->GetThermo())
        return;
    if (const CReportFieldTraits* camera = FindField("CAMERA"))
        values.AddFieldValue(framePosition, camera->GetKey(), 0, camera->GetCaption(),
                             GetCameraName(*picture->GetThermo()));
}

CString CameraFields::GetCameraName(const CThermo& thermo)
{
    if (const std::shared_ptr<const NorvalyCameraTable> table = NorvalyCameraTable::Get())
        if (const NorvalyCamera* camera = table->FindForImage(thermo))
            return camera->name;
    const QMap<QString, QString>& metadata = thermo.GetMetadata();
    // The spelling with the capital is tried first, and the first key present decides: a blank
    // value under it gives an empty name and the second key is not read.
    for (const QString& key : {QStringLiteral("Camera"), QStringLiteral("camera")}) {
        const auto name = metadata.constFind(key);
        if (name != metadata.constEnd())
            return CString(name->trimmed());
    }
    return CString();
}

} // namespace tessaro
