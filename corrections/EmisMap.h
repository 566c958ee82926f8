#pragma once
// EmisMap: reads an emissivity-map file for the document's current image and installs its values
// as the per-pixel source (CDynamicEAByMap) of the image's emissivity filter, so that every run of
// the filters computes each pixel with its own emissivity and background. Tries the "EMIS_MAP_2"
// reader, then the older "EMIS_MAP" one (EmisMapReader). A map that does not fit the image, a map
// for an area, or a broken file is refused with a message (GetLastError); the document and its
// filters then stay unchanged. User-interface thread only.
#include "filters/EmisMapReader.h"
#include "platform/framework/CString.h"

namespace tessaro {

class ThermoDoc;

class EmisMap
{
public:
    explicit EmisMap(ThermoDoc& document) : m_document(document) {}

    // Reads the file and applies its chosen layers. False with GetLastError set on failure.
    bool Load(const CString& path, bool useEmissivity, bool useBackground);
    // Reads one version for the current image; false (content cleared) on any failure.
    bool ReadVersion2(const CString& path, EmisMapContent& content);
    bool ReadVersion1(const CString& path, EmisMapContent& content);

    const CString& GetLastError() const { return m_error; }

private:
    bool ReadFile(const CString& path, QByteArray& bytes);
    bool Target(EmisMapTarget& target) const;

    ThermoDoc& m_document;
    CString m_error;
};

} // namespace tessaro
