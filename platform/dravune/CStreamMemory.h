#pragma once
// CStreamMemory: a keyed-value stream over a memory block, in the binary encoding. Written like
// any output stream, then rewound and read back (snapshots of filter lists and objects, undo
// records, clipboard data), or opened over bytes taken from elsewhere.
#include "platform/dravune/CIStreamBinary.h"
#include "platform/dravune/COStreamBinary.h"

#include <QByteArray>

namespace tessaro {

class CStreamMemory : public COStreamBinary, public CIStreamBinary
{
public:
    // An empty stream, ready for writing.
    CStreamMemory();
    // A stream over data (as returned by GetData), ready for reading. Throws CFormatException
    // when the data are not a binary stream.
    explicit CStreamMemory(const QByteArray& data);
    ~CStreamMemory() override;

    // Starts reading from the beginning of what has been written. Every block must be closed.
    void Rewind();
    // Empties the stream for writing again.
    void Clear();
};

} // namespace tessaro
