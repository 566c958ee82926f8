/*
 * Turns an emissivity map file into the per-pixel source of the image's emissivity filter. Load
 * tries the two readers in turn, then tests region, size, filter and layers, and only after that
 * changes the filter and reports the change. The readers and Load share m_error, which Load clears
 * at its start and ReadFile fills when the file cannot be read.
 */
#include "corrections/EmisMap.h"

#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/CDynamicEAByMap.h"
#include "platform/dravune/OutsideFile.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

bool EmisMap::Target(EmisMapTarget& target) const
{
    const CThermo* image = m_document.GetThermo();
    if (!image)
        return false;
    target.imageType = image->GetImageType();
    target.width = image->GetWidth();
    target.height = image->GetHeight();
    target.emissivityMax = image->EmissivityMax();
    return true;
}

bool EmisMap::ReadFile(const CString& path, QByteArray& bytes)
{
    QString error;
    if (!OutsideFile::TryReadAll(path.toQString(), kMaxEmisMapFileSize, bytes, &error)) {
        m_error = CString(error);
        return false;
    }
    return true;
}

bool EmisMap::ReadVersion2(const CString& path, EmisMapContent& content)
{
    EmisMapTarget target;
    QByteArray bytes;
    content = EmisMapContent();
    // The order matters: without an image the file is not opened and m_error stays empty, so Load
    // falls back to its general text.
    return Target(target) && ReadFile(path, bytes) && ReadEmisMapVersion2(bytes, target, content);
}

bool EmisMap::ReadVersion1(const CString& path, EmisMapContent& content)
{
    EmisMapTarget target;
    QByteArray bytes;
    // Starting from an empty content discards whatever a failed version 2 attempt left in it.
    content = EmisMapContent();
    return Target(target) && ReadFile(path, bytes) && ReadEmisMapVersion1(bytes, target, content);
}

bool EmisMap::Load(const CString& path, bool useEmissivity, bool useBackground)
{
    m_error = CString();
    EmisMapContent content;
    if (!ReadVersion2(path, content) && !ReadVersion1(path, content)) {
        // A text already present tells why the file could not be read and is kept over the general
        // one.
        if (m_error.IsEmpty())
            m_error = TranslateText("S0155", "Not an emissivity map file, or different image types.");
        return false;
    }
    if (!useEmissivity)
        content.emissivity.clear();
    if (!useBackground)
        content.background.clear();
    if (content.hasRegion) {
        m_error = TranslateText("S0156", "Emissivity maps for areas are not supported.");
        return false;
    }
    const CThermo* image = m_document.GetThermo();
    // Multiplied in 64 bits so that large sides cannot overflow; a 320 x 240 image needs a count
    // of 76800.
    if (!image || qint64(image->GetWidth()) * image->GetHeight() != content.count) {
        m_error = TranslateText("TA002342", "Image size does not correspond to emissivity map size.");
        return false;
    }
    auto* filter = dynamic_cast<AnaFilterEmissivity*>(m_document.GetFilters().GetEmissivityFilter());
    if (!filter) {
        m_error = TranslateText("CV0201", "The image has no emissivity correction to take the map.");
        return false;
    }
    // Dropping the unchosen layers can leave nothing, for instance when the file holds emissivity
    // alone and only useBackground is set.
    if (content.emissivity.empty() && content.background.empty()) {
        m_error = TranslateText("CV0202", "The emissivity map holds none of the chosen values.");
        return false;
    }
    ObjectsUpdateArea area;
    CollectObjectUpdateArea(area, nullptr);
    // The layers are moved out of content here, so a check that needs them has to come earlier.
    filter->SetDynamicEA(
        new CDynamicEAByMap(std::move(content.emissivity), std::move(content.background), path));
    ThermoDocCorrection(m_document).OnChanged(area);
    return true;
}

} // namespace tessaro
