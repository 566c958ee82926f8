/*
 * Keeps one process-wide tally of whole-frame computations; relaxed order suffices because the
 * count guards no other data.
 */
#include "platform/norvaly/WholeFrameComputations.h"

#include <atomic>

namespace tessaro {

namespace {

std::atomic<std::uint64_t> g_count{0};

} // namespace

std::uint64_t WholeFrameComputations::Get()
{
    return g_count.load(std::memory_order_relaxed);
}

void WholeFrameComputations::Count()
{
    g_count.fetch_add(1, std::memory_order_relaxed);
}

} // namespace tessaro
