// Enters the sequence aggregates into the class registry at start-up, each under its kind key. All
// share sort key 0, so each goes in front of the ones before it: the class list reads median,
// maximum, minimum, average, thin out, resolution enhancement.
#include "modes/CSqAggregateAverage.h"
#include "modes/CSqAggregateMax.h"
#include "modes/CSqAggregateMedian.h"
#include "modes/CSqAggregateMin.h"
#include "modes/CSqAggregateThinOut.h"
#include "modes/SqAggregateResolutionEnhance.h"

namespace tessaro {

namespace {

const bool registered = [] {
    CSqAggregate::RegisterClass("resolution_enhance", SqAggregateResolutionEnhance::GetClassInfo());
    CSqAggregate::RegisterClass("thin_out", CSqAggregateThinOut::GetClassInfo());
    CSqAggregate::RegisterClass("average", CSqAggregateAverage::GetClassInfo());
    CSqAggregate::RegisterClass("minimum", CSqAggregateMin::GetClassInfo());
    CSqAggregate::RegisterClass("maximum", CSqAggregateMax::GetClassInfo());
    CSqAggregate::RegisterClass("median", CSqAggregateMedian::GetClassInfo());
    return true;
}();

} // namespace

} // namespace tessaro
