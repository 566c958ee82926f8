#pragma once
// TuneAllocatorForLargeImages: sets the C library's allocator up for a program that makes and frees
// large pixel arrays all the time (a live picture holds several arrays of megabytes per frame) and
// whose threads come and go (an encoder pipeline of many threads per stream client).
// By default each such array is a fresh memory mapping, returned to the system when freed, so
// every frame pays for mapping and first-touch page faults of all its arrays again. With the
// settings here arrays up to 32 MB come from the heap, and the heap keeps up to 256 MB of free
// memory for the next frames instead of trimming it at once. Memory stays bounded by what the
// program holds at its peak.
// By default the allocator also gives every thread that allocates a heap ("arena") of its own, up
// to eight per core, and an arena keeps the pages its threads freed wherever a small block still
// lives among them: each wave of short-lived threads leaves the program larger. With the settings
// here all threads share kAllocatorArenas arenas, so the next threads reuse what the last ones
// freed. Call once at start-up, before threads are started.
namespace tessaro {

// The most heaps the allocator keeps for the program's threads, the main heap included.
inline constexpr int kAllocatorArenas = 2;

// False when the C library does not take the settings.
bool TuneAllocatorForLargeImages();

} // namespace tessaro
