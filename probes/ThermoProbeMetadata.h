#pragma once
// ThermoProbeMetadata (type 5): the numeric metadata and frame information of the image or of one
// of the images it is composed of, named by the sub-image's 1-based number (an empty name is the
// first). Codes 8, 9, 16: metadata entries 0, 1, 2; 21: the time delta in milliseconds; 22: the
// increment part of the acquisition frame index; 26: image flag bit 14 (expert features only).
#include "probes/ThermoProbeObjectBase.h"

#include "platform/norvaly/CThermo.h"

namespace tessaro {

class ThermoProbeMetadata final : public ThermoProbeObjectBase
{
public:
    explicit ThermoProbeMetadata(CThermo* image);

    int GetType() const override;
    CString GetName() const override;
    CString GetObjectName() const override { return m_name; }
    int GetDefaultMeasurement() const override;
    bool IsMeasurementSupported(int code) const override;
    bool GetValue(int code, double& value) const override;
    CString GetInternalTypeName() const override;
    CString GetDisplayTypeName() const override;

    // Binds the sub-image a name's number names (empty: the first); an invalid number binds none.
    void BindByName(const CString& objectPart);
    // Binds the n-th present sub-image; its name becomes its 1-based position.
    void BindByIndex(int index);
    // The number of sub-images (0 without an image).
    int GetSubImageCount() const;

private:
    bool m_expertFeatures;
    CThermo* m_image; // not owned
    CThermoPtr m_subImage;
    CString m_name;
};

} // namespace tessaro
