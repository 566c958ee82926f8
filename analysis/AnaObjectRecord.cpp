/*
 * Writes an object as its kind key followed by its block, and reads it back through the class
 * record found under that key. Loading checks key and block form first, then creates the object,
 * fills it and hands it over.
 */
#include "analysis/AnaObjectRecord.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectClassInfo.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

bool SaveAnaObject(const AnaObject& object, IOStream& out)
{
    if (!object.TestAttribute(AnaObject::AttrPersistent))
        return false;
    const CString key = object.GetClassInfo().GetName();
    if (key.IsEmpty())
        return false; // a kind without a class record cannot be read back
    out.WriteKey(key);
    return object.Save(out);
}

bool LoadAnaObject(std::unique_ptr<AnaObject>& out, AnaObjectOwner* owner, IIStream& in)
{
    // Cleared first, so the caller holds no stale object at the end of the block or after a throw.
    out.reset();
    CString key;
    if (!in.ReadKey(key))
        return false;
    const AnaObjectClassInfo* info = FindAnaObjectClass(key);
    // This must pass before `info` is used below.
    in.Check(info != nullptr, "unknown analysis object kind");
    in.Check(in.GetValueType() == StreamValueType::Block, "analysis object record without block");
    std::unique_ptr<AnaObject> object = info->Create(owner, -1);
    in.Check(object != nullptr, "analysis object kind without class");
    object->Load(in); // a throw deletes the half-read object on the way out
    object->Invalidate();
    out = std::move(object);
    return true;
}

bool LoadAnaObjectInPlace(AnaObject& object, IIStream& in)
{
    if (!object.TestAttribute(AnaObject::AttrPersistent))
        return false;
    CString key;
    // Here the end of the block is a format error too, since the caller expects a record. Load
    // then works directly on the caller's object, so a throw midway is not rolled back.
    in.Check(in.ReadKey(key) && key == object.GetClassInfo().GetName(),
             "analysis object record of another kind");
    in.Check(in.GetValueType() == StreamValueType::Block, "analysis object record without block");
    object.Load(in);
    return true;
}

} // namespace tessaro
