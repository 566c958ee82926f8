#pragma once
// TuneAllocatorForLargeImages: sets the C library's allocator up for a program that makes and frees
// large pixel arrays all the time (a live picture holds several arrays of megabytes per frame).
// By default each such array is a fresh memory mapping, returned to the system when freed, so
// every frame pays for mapping and first-touch page faults of all its arrays again. With the
// settings here arrays up to 32 MB come from the heap, and the heap keeps up to 256 MB of free
// memory for the next frames instead of trimming it at once. Memory stays bounded by what the
// program holds at its peak. Call once at start-up, before threads are started.
namespace tessaro {

// False when the C library does not take the settings.
bool TuneAllocatorForLargeImages();

} // namespace tessaro
