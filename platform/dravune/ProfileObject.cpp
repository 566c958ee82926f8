/*
 * Stores one persistent object as a single text value in a settings profile and reads it back.
 * Reading first checks the value's type and the leading persist id, then scans the whole text in a
 * second stream, and only then lets the object load. The non-throwing reader wraps the throwing
 * one and turns its exception into a result.
 */
#include "platform/dravune/ProfileObject.h"

#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/IPersistent.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"

#include <QString>

namespace tessaro {

bool ReadProfileObject_Throw(const SettingsProfile& profile, const CString& key, IPersistent& object)
{
    const auto value = profile.FindValue({}, key);
    if (!value)
        return false;
    CIStreamText in;
    const QString source = QStringLiteral("settings value ") + key.toQString();
    if (value->type != StreamValueType::String)
        throw CFormatException(CString(source) + ": not a stored object");
    // This stream is consumed only up to the block, so that Load starts right after the persist
    // id.
    in.OpenFromString(CString(value->bytes), source);
    CString id;
    if (!in.ReadKey(id) || in.GetValueType() != StreamValueType::Block)
        in.Fail("no stored object");
    if (id != object.GetPersistID())
        in.Fail(FormatString("a stored '%s' where '%s' is expected", id.GetString(),
                             object.GetPersistID().GetString()));
    {
        // The value must be one well-formed object before the object reads any of it, so that a
        // refused value leaves an object that reads all or nothing as it was.
        CIStreamText whole;
        // A separate stream over the same text does the scan, which leaves the position of the
        // first one untouched.
        whole.OpenFromString(CString(value->bytes), source);
        CString key;
        whole.ReadKey(key);
        whole.SkipValue();
        if (whole.ReadKey(key))
            whole.Fail("more than one stored object");
    }
    object.Load(in);
    return true;
}

bool ReadProfileObject(const SettingsProfile& profile, const CString& key, IPersistent& object,
                       CString* error)
{
    try {
        return ReadProfileObject_Throw(profile, key, object);
    } catch (const CException& e) {
        // False also means that the key holds no value; only a failure writes to error, so a
        // caller can tell the two apart by it.
        if (error)
            *error = e.GetErrorMessage();
        return false;
    }
}

void WriteProfileObject_Throw(SettingsProfile& profile, const CString& key, const IPersistent& object)
{
    COStreamText out;
    out.SetTraits(COStreamText::TraitSingleLine | COStreamText::TraitNoIndent);
    object.Save(out);
    if (!profile.SetString(key, out.GetString()))
        throw CCustomException(FormatString("The settings value '%s' cannot be stored.", key.GetString()));
}

} // namespace tessaro
