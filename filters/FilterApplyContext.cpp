/*
 * Holds the references of one filter run and lends out scratch buffers owned by the workspace, so
 * successive filters reuse the same storage.
 */
#include "filters/FilterApplyContext.h"

namespace tessaro {

FilterApplyContext::FilterApplyContext(AnaFilterList& ownList, AnaFilterList* parentList, CThermo& image,
                                       int border, FilterWorkspace& workspace, FilterOutsideAccess& access)
    : m_ownList(ownList), m_parentList(parentList), m_image(image), m_border(border), m_workspace(workspace),
      m_access(access)
{}

// The pointer is good only until the next request for the same buffer, because growing may move
// the storage.
template <typename Vector>
static typename Vector::value_type* Sized(Vector& buffer, std::size_t n)
{
    // resize keeps the capacity when shrinking, so the storage is never given back.
    buffer.resize(n, typename Vector::value_type(0));
    return n == 0 ? nullptr : buffer.data();
}

PixelValue* FilterApplyContext::GetWorkBuffer(std::size_t n)
{
    return Sized(m_workspace.workBuffer1, n);
}

double* FilterApplyContext::GetWorkBuffer2(std::size_t n)
{
    return Sized(m_workspace.workBuffer2, n);
}

} // namespace tessaro
