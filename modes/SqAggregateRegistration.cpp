// Enters the sequence aggregates into the class list at start-up. All share sort key 0, so each
// goes in front of the ones before it: the list reads median, maximum, minimum, average, thin
// out, resolution enhancement.
#include "modes/CSqAggregateAverage.h"
#include "modes/CSqAggregateMax.h"
#include "modes/CSqAggregateMedian.h"
#include "modes/CSqAggregateMin.h"
#include "modes/CSqAggregateThinOut.h"
#include "modes/SqAggregateResolutionEnhance.h"

namespace tessaro {

namespace {

const bool registered = [] {
    CSqAggregate::RegisterClass(SqAggregateResolutionEnhance::GetClassInfo());
    CSqAggregate::RegisterClass(CSqAggregateThinOut::GetClassInfo());
    CSqAggregate::RegisterClass(CSqAggregateAverage::GetClassInfo());
    CSqAggregate::RegisterClass(CSqAggregateMin::GetClassInfo());
    CSqAggregate::RegisterClass(CSqAggregateMax::GetClassInfo());
    CSqAggregate::RegisterClass(CSqAggregateMedian::GetClassInfo());
    return true;
}();

} // namespace

} // namespace tessaro
