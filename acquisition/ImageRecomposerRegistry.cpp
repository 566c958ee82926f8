#include "acquisition/ImageRecomposerRegistry.h"

namespace tessaro {

ImageRecomposerRegistry& ImageRecomposerRegistry::Instance()
{
    static ImageRecomposerRegistry registry;
    return registry;
}

void ImageRecomposerRegistry::AcquireForSupply(ImageRecomposerPtr& recomposer)
{
    if (m_standby) {
        recomposer = m_standby;
    } else {
        recomposer = m_factory ? m_factory() : ImageRecomposerPtr();
        if (!recomposer)
            recomposer = ImageRecomposerPtr(new ImageRecomposer);
    }
    m_adopting = recomposer;
}

void ImageRecomposerRegistry::FinishSupplyAttach(int /*reserved*/, bool failed)
{
    m_standby = failed ? m_adopting : ImageRecomposerPtr();
    m_adopting = nullptr;
}

void ImageRecomposerRegistry::SetFactory(Factory factory)
{
    m_factory = std::move(factory);
}

} // namespace tessaro
