/*
 * Moves a counted recomposer between the standby and adopting slots. AcquireForSupply fills the
 * adopting slot without clearing the standby, and FinishSupplyAttach then settles both slots by
 * the outcome.
 */
#include "acquisition/ImageRecomposerRegistry.h"

namespace tessaro {

ImageRecomposerRegistry& ImageRecomposerRegistry::Instance()
{
    static ImageRecomposerRegistry registry;
    return registry;
}

void ImageRecomposerRegistry::AcquireForSupply(ImageRecomposerPtr& recomposer)
{
    recomposer = m_standby ? m_standby : Create();
    m_adopting = recomposer;
}

ImageRecomposerPtr ImageRecomposerRegistry::Create() const
{
    ImageRecomposerPtr recomposer = m_factory ? m_factory() : ImageRecomposerPtr();
    // A missing factory and a factory that returns null both end in the pass-through recomposer.
    return recomposer ? recomposer : ImageRecomposerPtr(new ImageRecomposer);
}

void ImageRecomposerRegistry::GetStandby(ImageRecomposerPtr& recomposer)
{
    if (!m_standby)
        m_standby = Create();
    recomposer = m_standby;
}

void ImageRecomposerRegistry::ReleaseStandby(const ImageRecomposerPtr& recomposer)
{
    // A recomposer that is no longer the standby must not clear its successor.
    if (recomposer && m_standby == recomposer)
        m_standby = nullptr;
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
