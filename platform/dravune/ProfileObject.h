#pragma once
// A persistent object (IPersistent) kept as one text value of a settings profile: the value under
// the key holds the object's record (its persist id and its block) in the keyed-value text stream
// on one line. The stored record is outside input: a broken one, or one of another object kind,
// fails with CFormatException naming the key; a value that is not one well-formed record fails
// before the object reads anything.
#include "platform/framework/CString.h"

namespace tessaro {

class IPersistent;
class SettingsProfile;

// Reads the object stored under key into object. False when the key holds no value; throws
// CFormatException when the stored record is broken or not the object's kind.
bool ReadProfileObject_Throw(const SettingsProfile& profile, const CString& key, IPersistent& object);
// The same, reporting a broken record by the result (false, the reason in error when given); the
// object may then be partly read.
bool ReadProfileObject(const SettingsProfile& profile, const CString& key, IPersistent& object,
                       CString* error = nullptr);
// Stores the object under key. Throws CCustomException when the profile does not store it.
void WriteProfileObject_Throw(SettingsProfile& profile, const CString& key, const IPersistent& object);

} // namespace tessaro
