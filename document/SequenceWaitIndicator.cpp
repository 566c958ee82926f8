#include "document/SequenceWaitIndicator.h"

namespace tessaro {

namespace {

std::shared_ptr<SequenceWaitIndicator>& InstalledIndicator()
{
    static std::shared_ptr<SequenceWaitIndicator> indicator;
    return indicator;
}

} // namespace

std::shared_ptr<SequenceWaitIndicator> SequenceWaitIndicator::Current()
{
    return InstalledIndicator();
}

void SequenceWaitIndicator::Install(std::shared_ptr<SequenceWaitIndicator> indicator)
{
    InstalledIndicator() = std::move(indicator);
}

} // namespace tessaro
