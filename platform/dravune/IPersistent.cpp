#include "platform/dravune/IPersistent.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

IPersistent::~IPersistent() = default;

bool IPersistent::Save(IOStream& out) const
{
    out.BeginBlock(GetPersistID());
    SaveImpl(out);
    return out.EndBlock();
}

void IPersistent::Load(IIStream& in)
{
    BeforeLoadImpl(in);
    in.EnterBlock();
    const int depth = in.GetDepth();
    CString key;
    while (in.GetDepth() == depth && in.ReadKey(key)) {
        if (!LoadImpl(in, key))
            in.SkipValue();
        // A LoadImpl that entered a nested block and stopped early leaves the rest unread.
        while (in.GetDepth() > depth)
            in.LeaveBlock();
    }
    AfterLoadImpl(in);
}

void IPersistent::BeforeLoadImpl(IIStream&) {}

void IPersistent::AfterLoadImpl(IIStream&) {}

} // namespace tessaro
