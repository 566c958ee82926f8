// The allocator set-up of the program's start: threads that allocate at the same time share a
// bounded number of the allocator's heaps instead of getting one each.
#include "platform/dravune/MemoryTuning.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <string_view>
#include <thread>
#include <vector>

#include <malloc.h>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// The number of heaps ("arenas") the C library's allocator has made so far.
int CountArenas()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    if (!stream)
        return -1;
    malloc_info(0, stream);
    std::fclose(stream);
    int count = 0;
    for (std::string_view rest(text, size); !rest.empty();) {
        const std::size_t at = rest.find("<heap nr=");
        if (at == std::string_view::npos)
            break;
        ++count;
        rest.remove_prefix(at + 1);
    }
    std::free(text);
    return count;
}

TEST(MemoryTuning, ThreadsAllocatingAtOnceShareBoundedHeaps)
{
    if (!TuneAllocatorForLargeImages())
        GTEST_SKIP() << "the C library's allocator is not in use";
    const int before = CountArenas();
    ASSERT_GT(before, 0);

    // Every thread holds a small block until all have one, as the threads of encoder pipelines do.
    constexpr int kThreads = 16;
    std::vector<char*> blocks(kThreads, nullptr);
    std::latch allocated(kThreads);
    std::latch release(1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            blocks[std::size_t(i)] = static_cast<char*>(std::malloc(64));
            std::memset(blocks[std::size_t(i)], i, 64);
            allocated.count_down();
            release.wait();
        });
    allocated.wait();
    const int during = CountArenas();
    release.count_down();
    for (std::thread& thread : threads)
        thread.join();
    for (char* block : blocks)
        std::free(block);

    EXPECT_LE(during, std::max(before, kAllocatorArenas));
}

} // namespace
} // namespace tessaro
