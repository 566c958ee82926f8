// The aggregate functions, driven the way their callers drive them: once per member with the
// previous accumulator (0 at the start), the first flag and the member count.
#include "platform/zentaro/AggregateFunction.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

double Aggregate(int method, const std::vector<double>& members)
{
    const AggregateFunctionPointer function = AggregateFunction(method);
    double accumulator = 0.0;
    for (std::size_t i = 0; i < members.size(); ++i)
        accumulator = function(members[i], accumulator, i == 0, int(members.size()));
    return accumulator;
}

TEST(AggregateFunction, MethodsOverMembers)
{
    const struct
    {
        int method;
        std::vector<double> members;
        double expected;
    } cases[] = {
        {AggregateMethodMean, {2.0, 4.0, 9.0}, 5.0},
        // Maximum and minimum start from the first member, not from the accumulator's 0.
        {AggregateMethodMaximum, {-3.0, -1.5, -7.0}, -1.5},
        {AggregateMethodMinimum, {3.0, 1.5, 7.0}, 1.5},
        {AggregateMethodSum, {100.0, 20.0, 3.0}, 123.0},
        {AggregateMethodMean, {42.0}, 42.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Aggregate(c.method, c.members), c.expected) << c.method;
}

TEST(AggregateFunction, UnknownMethodsHaveNone)
{
    for (int method : {0, 5, -1, 1000})
        EXPECT_EQ(AggregateFunction(method), nullptr) << method;
}

} // namespace
} // namespace tessaro
