#pragma once
// AnaFilterMetadata: a result record a filter leaves in its own list's metadata map during a
// run (for example the measured and corrected values of an offset filter). Every record of a
// list is reset at the start of each run of that list.
#include "platform/dravune/RefCount.h"

namespace tessaro {

class AnaFilterMetadata : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Forgets the results of the previous run.
    virtual void Reset() = 0;

protected:
    ~AnaFilterMetadata() override = default;
};

} // namespace tessaro
