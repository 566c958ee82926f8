#pragma once
// The aggregate functions of measurements over several values (a group probe over all objects of
// one kind, ...). A function is called once per member value in order with the accumulator of
// the previous call (0 before the first), whether this is the first member, and the number of
// members; its result is the next accumulator, and after the last member the aggregate.
namespace tessaro {

enum e_AggregateMethod : int
{
    AggregateMethodMean = 1,
    AggregateMethodMaximum = 2,
    AggregateMethodMinimum = 3,
    AggregateMethodSum = 4,
};

using AggregateFunctionPointer = double (*)(double value, double accumulator, bool first, int count);

// The function of a method (e_AggregateMethod), or null for any other number.
AggregateFunctionPointer AggregateFunction(int method);

} // namespace tessaro
