#include "document/SequenceWaitIndicator.h"

#include "app/ImageOpening.h"
#include "app/ImageOpeningWaitBox.h"

namespace tessaro {

namespace {

std::shared_ptr<SequenceWaitIndicator>& InstalledIndicator()
{
    static std::shared_ptr<SequenceWaitIndicator> indicator;
    return indicator;
}

// The walks' progress in the opening road's wait box: the two have the same shape, and a walk
// cannot be cancelled, so the box's answer is not needed.
class OpeningWaitBoxIndicator final : public SequenceWaitIndicator
{
public:
    void BeginWait(const CString& text) override
    {
        if (ImageOpening* opening = ImageOpening::Current())
            opening->GetWaitBox().BeginWait(text);
    }
    void UpdateWait(int percent) override
    {
        if (ImageOpening* opening = ImageOpening::Current())
            opening->GetWaitBox().UpdateWait(percent);
    }
};

} // namespace

std::shared_ptr<SequenceWaitIndicator> SequenceWaitIndicator::Current()
{
    return InstalledIndicator();
}

void SequenceWaitIndicator::Install(std::shared_ptr<SequenceWaitIndicator> indicator)
{
    InstalledIndicator() = std::move(indicator);
}

void SequenceWaitIndicator::InstallOpeningWaitBox()
{
    Install(std::make_shared<OpeningWaitBoxIndicator>());
}

} // namespace tessaro
