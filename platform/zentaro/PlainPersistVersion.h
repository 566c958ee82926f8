#pragma once
// The "version" value that a plainly persisted set (routines, conditions) stores first. Stored sets
// are outside input: reading refuses a version this program does not read and a set whose records
// come before any version.
#include "platform/dravune/IIStream.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

// Reads the version value after its key; throws CCustomException unless it lies in 1..newest.
inline void ReadPlainPersistVersion(IIStream& in, int newest)
{
    const int version = in.ReadInt();
    if (version < 1 || version > newest)
        throw CCustomException::Formatted("version %d is not one this program reads", version);
}

// Throws CCustomException when no version was read yet.
inline void RequirePlainPersistVersion(bool versionSeen)
{
    if (!versionSeen)
        throw CCustomException("the version is missing");
}

} // namespace tessaro
