/*
 * Provides the steady clock as one shared, stateless object, created on the first call to
 * Steady().
 */
#include "platform/dravune/TickSource.h"

namespace tessaro {

namespace {

class SteadyTickSource final : public TickSource
{
public:
    Clock::time_point Now() const override { return Clock::now(); }
};

} // namespace

const TickSource& TickSource::Steady()
{
    static const SteadyTickSource source;
    return source;
}

} // namespace tessaro
