/*
 * Folds member values into one aggregate by step functions, picked by method number. The functions
 * keep no state: the caller carries the accumulator from call to call.
 */
#include "platform/zentaro/AggregateFunction.h"

#include <algorithm>

namespace tessaro {

namespace {

// Adds each member's share, so no final division is needed: 2, 4 and 9 with count 3 give about
// 0.67, 2 and 5.
double Mean(double value, double accumulator, bool, int count)
{
    return count > 0 ? accumulator + value / count : accumulator;
}

// The first value replaces the starting 0, which would otherwise win over members that are all
// negative.
double Maximum(double value, double accumulator, bool first, int)
{
    return first ? value : std::max(accumulator, value);
}

double Minimum(double value, double accumulator, bool first, int)
{
    return first ? value : std::min(accumulator, value);
}

double Sum(double value, double accumulator, bool, int)
{
    return accumulator + value;
}

} // namespace

AggregateFunctionPointer AggregateFunction(int method)
{
    switch (method) {
    case AggregateMethodMean:
        return &Mean;
    case AggregateMethodMaximum:
        return &Maximum;
    case AggregateMethodMinimum:
        return &Minimum;
    case AggregateMethodSum:
        return &Sum;
    default:
        return nullptr;
    }
}

} // namespace tessaro
