#pragma once
// The object record: how one analysis object is written into and read from the keyed-value
// streams. A record is the object's kind key followed by its block (the base keys "index",
// "hidden", "filters" and the attachments, then the class's own keys). Collection files, undo
// records, the clipboard and AnaObject::Clone all use it.
//
// Records come from files and the clipboard, so they are outside input: an unknown kind key fails
// the read with a format error, only the attachments objects carry ("labeled_object", "group_id")
// are created from a record (other keys are skipped with a warning in the event log), and every
// count and index is checked before use.
#include <memory>

namespace tessaro {

class AnaObject;
class AnaObjectOwner;
class IIStream;
class IOStream;

// Writes the kind key and the object's block; false (nothing written) for an object that is not
// persistent, else the stream's result.
bool SaveAnaObject(const AnaObject& object, IOStream& out);
// Reads the next record of the current block and creates its object for the owner (index -1
// unless the record holds "index"). False at the end of the block (nothing created). Format errors
// throw CFormatException; no half-read object escapes.
bool LoadAnaObject(std::unique_ptr<AnaObject>& out, AnaObjectOwner* owner, IIStream& in);
// Reads the next record into an existing persistent object (undo); the record's key must be the
// object's own kind key. False for an object that is not persistent.
bool LoadAnaObjectInPlace(AnaObject& object, IIStream& in);

} // namespace tessaro
