#pragma once
// Parallel loops over image rows on oneTBB.
//
// ParallelForRows runs a body once per row; each call must write only its own output.
// ParallelReduceRows splits the rows into blocks whose layout depends only on the row count (never
// on the number of threads or on scheduling), reduces every block into its own partial result and
// merges the partials on the calling thread in block order. Floating-point sums therefore come out
// bit-identical on every run and with any thread count. The calling thread takes part in the loop
// and returns only when every row is done.
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include <algorithm>
#include <vector>

namespace tessaro {

// Rows per block of a reduction over `rowCount` rows: about 64 blocks, at least 1 row each.
inline int ReductionBlockRows(int rowCount)
{
    constexpr int kTargetBlocks = 64;
    return std::max(1, (rowCount + kTargetBlocks - 1) / kTargetBlocks);
}

// Calls body(row) for every row in [begin, end), in parallel.
template <class Body>
void ParallelForRows(int begin, int end, Body&& body)
{
    if (end <= begin)
        return;
    tbb::parallel_for(tbb::blocked_range<int>(begin, end), [&body](const tbb::blocked_range<int>& range) {
        for (int row = range.begin(); row != range.end(); ++row)
            body(row);
    });
}

// Deterministic reduction over rows [begin, end).
// body(rowBegin, rowEnd, T& partial) accumulates the rows of one block into `partial`, which starts
// as a copy of `identity`; merge(T& into, const T& next) folds the partials in block order.
template <class T, class Body, class Merge>
T ParallelReduceRows(int begin, int end, const T& identity, Body&& body, Merge&& merge)
{
    if (end <= begin)
        return identity;
    const int rowCount = end - begin;
    const int blockRows = ReductionBlockRows(rowCount);
    const int blockCount = (rowCount + blockRows - 1) / blockRows;
    std::vector<T> partials(static_cast<size_t>(blockCount), identity);
    tbb::parallel_for(
        tbb::blocked_range<int>(0, blockCount, 1),
        [&](const tbb::blocked_range<int>& blocks) {
            for (int block = blocks.begin(); block != blocks.end(); ++block) {
                const int rowBegin = begin + block * blockRows;
                const int rowEnd = std::min(end, rowBegin + blockRows);
                body(rowBegin, rowEnd, partials[static_cast<size_t>(block)]);
            }
        },
        tbb::simple_partitioner());
    T result = std::move(partials.front());
    for (size_t block = 1; block < partials.size(); ++block)
        merge(result, partials[block]);
    return result;
}

} // namespace tessaro
