/*
 * Gives plain and composed thermograms one indexed list of parts, filled once in the constructor.
 */
#include "platform/norvaly/CompositeThermo.h"

namespace tessaro {

CompositeThermo::CompositeThermo(CThermo& image) : m_composed(!image.GetParts().empty())
{
    if (image.GetParts().empty())
        m_parts.emplace_back(CThermoPtr(&image), image.GetImageRect(), 0);
    else
        m_parts = image.GetParts();
}

CThermo* CompositeThermo::GetImage(int index) const
{
    if (index < 0 || index >= GetImageCount())
        return nullptr;
    return m_parts[std::size_t(index)].GetImage();
}

int CompositeThermo::ImageSourceIndex(int index) const
{
    if (index < 0 || index >= GetImageCount())
        return -1;
    return m_parts[std::size_t(index)].ImageSourceIndex();
}

CString CompositeThermo::GetImageSource(int index, int) const
{
    // A plain image's only part has source index 0 and would be called "Camera 1", hence the
    // m_composed test. In a composed image, source index 2 gives "Camera 3".
    if (!m_composed || index < 0 || index >= GetImageCount())
        return {};
    return FormatString("Camera %d", m_parts[std::size_t(index)].ImageSourceIndex() + 1);
}

} // namespace tessaro
