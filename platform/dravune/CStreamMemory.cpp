/*
 * Joins the writer and the reader: Rewind hands the bytes written so far to the reading side,
 * which even a new stream can do because it already holds the header.
 */
#include "platform/dravune/CStreamMemory.h"

#include "platform/framework/Exceptions.h"

namespace tessaro {

CStreamMemory::CStreamMemory()
{
    Rewind();
}

CStreamMemory::CStreamMemory(const QByteArray& data)
{
    OpenFromData(data);
}

CStreamMemory::~CStreamMemory() = default;

void CStreamMemory::Rewind()
{
    if (!IsComplete())
        throw CCustomException("Stream misuse: memory stream rewound with an open block");
    OpenFromData(GetData(), GetPath());
}

void CStreamMemory::Clear()
{
    // Reset empties the path, so it is put back before Rewind passes it to the reader.
    const QString path = GetPath();
    Reset();
    SetPath(path);
    Rewind();
}

} // namespace tessaro
