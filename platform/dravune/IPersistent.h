#pragma once
// IPersistent: an object that stores itself in a keyed-value stream as its factory key followed
// by a block of its own keys, and reads such a block back. Readers create it from the key
// through the factory registry (IPersistentFactory).
#include "platform/framework/CString.h"

namespace tessaro {

class IIStream;
class IOStream;

class IPersistent
{
public:
    virtual ~IPersistent();

    // Writes the record: the factory key, then a block holding SaveImpl's keys. Returns the
    // stream's result.
    virtual bool Save(IOStream& out) const;
    // Reads the block that is the pending value of the stream (its key has been read):
    // BeforeLoadImpl, then each key of the block to LoadImpl (a key it does not take is skipped),
    // then AfterLoadImpl. Format errors propagate as CFormatException.
    virtual void Load(IIStream& in);

    // The key this object is stored and created under.
    virtual CString GetPersistID() const = 0;

protected:
    // Writes the object's own keys into its block.
    virtual void SaveImpl(IOStream& out) const = 0;
    // Called before the first key: reset to the defaults that missing keys leave.
    virtual void BeforeLoadImpl(IIStream& in);
    // Reads the value of key; false when the key is not the object's (the reader skips it).
    virtual bool LoadImpl(IIStream& in, const CString& key) = 0;
    // Called after the last key.
    virtual void AfterLoadImpl(IIStream& in);
};

} // namespace tessaro
