#pragma once
// CameraFields: the Camera group of the report fields (the camera's name and the sign of the
// temperature unit) and their values for the shown picture of a document.
#include "reports/ReportFieldGroupHolder.h"

namespace tessaro {

class CReportFieldValueCollection;
class CThermo;
class ThermoPicture;

class CameraFields : public ReportFieldGroupHolder
{
public:
    void Build();
    // "U" always; "CAMERA" when there is a picture (null: the document shows no image).
    void Compile(int framePosition, const ThermoPicture* picture, CReportFieldValueCollection& values) const;
    // The name of the camera that took the image: the camera table's entry for the image, else the
    // camera name the image's metadata give; empty when neither names one.
    static CString GetCameraName(const CThermo& thermo);
};

} // namespace tessaro
