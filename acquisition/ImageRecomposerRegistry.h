#pragma once
// ImageRecomposerRegistry: hands every new live supply its image recomposer. A recomposer made
// for a supply that failed to start is kept as the standby and given to the next supply, so a
// composition set up before connecting survives a failed attempt; a supply that started keeps
// its recomposer and the standby is dropped. Automation mode without a live supply runs the
// standby (GetStandby makes one when there is none) and lets it go when it stops (ReleaseStandby).
//
// The image-composition automation, which lives above live acquisition, installs the factory of
// its composing recomposer (SetFactory); without one a pass-through ImageRecomposer is made.
// User-interface thread only.
#include "acquisition/ImageRecomposer.h"

#include <functional>

namespace tessaro {

class ImageRecomposerRegistry
{
public:
    using Factory = std::function<ImageRecomposerPtr()>;

    static ImageRecomposerRegistry& Instance();

    // Gives the standby recomposer or a new one; the adoption stays open until FinishSupplyAttach.
    void AcquireForSupply(ImageRecomposerPtr& recomposer);
    // Ends the adoption: with failed the recomposer becomes the standby, else the standby is
    // dropped. `reserved` is 0.
    void FinishSupplyAttach(int reserved, bool failed);

    // Replaces the factory of new recomposers (an empty one restores the pass-through).
    void SetFactory(Factory factory);
    // The standby recomposer, made first when there is none.
    void GetStandby(ImageRecomposerPtr& recomposer);
    // Forgets the standby when it is that recomposer.
    void ReleaseStandby(const ImageRecomposerPtr& recomposer);
    // Whether a standby recomposer is kept for the next supply.
    bool HasStandby() const { return bool(m_standby); }

private:
    ImageRecomposerRegistry() = default;
    ImageRecomposerPtr Create() const;

    Factory m_factory;
    ImageRecomposerPtr m_standby;
    ImageRecomposerPtr m_adopting; // given out by AcquireForSupply, until FinishSupplyAttach
};

} // namespace tessaro
