/*
 * Each public call holds m_mutex around its virtual hook, so overrides run already serialised.
 */
#include "acquisition/ImageRecomposer.h"

namespace tessaro {

CThermoPtr ImageRecomposer::ComposeFrame(const CThermoPtr& raw)
{
    CLock2 lock(&m_mutex);
    return OnComposeFrame(raw);
}

void ImageRecomposer::ApplyPendingLayout()
{
    CLock2 lock(&m_mutex);
    OnApplyPendingLayout();
}

} // namespace tessaro
