#pragma once
// Outside bytes through the function-set reader, as the value a project stores a condition set
// under ("Conditions"): the bytes are the stored object's text, read with ReadProfileObject_Throw
// into a set that already holds a condition, the conditions made by the real-time library's
// condition types. The fuzz target and the replay of its corpus share this, so a kept finding
// fails the regular tests until it is mended.
//
// Besides not crashing, what must hold: the reader either reads the set or fails with a format
// error; a failure leaves the set as it was; a set that reads is written and read back to the
// same text, and evaluates on an empty frame without throwing.
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ThermoProbeValueSource.h"

#include <QByteArray>
#include <QString>

namespace tessaro::test {

// The set's stored text (as WriteProfileObject_Throw stores it).
inline CString StoredFunctionSet(ActionConditionSet& set)
{
    SettingsProfileFile profile(QStringLiteral("functions.pproj"), QByteArray("calvetro-stream 1\n"));
    WriteProfileObject_Throw(
        profile, "Conditions",
        ActionFunctionSetPlainPersist(set, RealtimeFactory::Instance().GetActionConditionFactory()));
    return profile.GetString("Conditions");
}

// Reads the stored text into the set; throws as ReadProfileObject_Throw does.
inline void ReadStoredFunctionSet(ActionConditionSet& set, const CString& text)
{
    SettingsProfileFile profile(QStringLiteral("functions.pproj"), QByteArray("calvetro-stream 1\n"));
    profile.SetString("Conditions", text);
    ActionFunctionSetPlainPersist persist(set, RealtimeFactory::Instance().GetActionConditionFactory());
    if (!ReadProfileObject_Throw(profile, "Conditions", persist))
        throw CCustomException("nothing stored");
}

inline QString ReadFunctionSet(const QByteArray& data)
{
    const auto error = [](const char* what, const CException& e) {
        return QString::fromUtf8(what) + QString::fromUtf8(e.GetErrorMessage().GetString());
    };
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    CRefcountPtr<ActionConditionTimePulse> kept(new ActionConditionTimePulse());
    kept->SetName("Kept");
    set->Add(kept);
    const CString before = StoredFunctionSet(*set);
    try {
        ReadStoredFunctionSet(*set, CString(data.toStdString()));
    } catch (const CFormatException&) {
        return StoredFunctionSet(*set) == before ? QString()
                                                 : QStringLiteral("a failed read changed the set");
    } catch (const CException& e) {
        return error("not a format error: ", e);
    }
    const CString text = StoredFunctionSet(*set);
    CRefcountPtr<ActionConditionSet> again(new ActionConditionSet());
    try {
        ReadStoredFunctionSet(*again, text);
    } catch (const CException& e) {
        return error("a written set does not read: ", e);
    }
    if (StoredFunctionSet(*again) != text)
        return QStringLiteral("a written set reads back differently");
    try {
        std::vector<NorvalyConditionState> states;
        set->Update(nullptr, EmptyThermoProbeValueSource(), 1.0, states);
        if (int(states.size()) != set->Count())
            return QStringLiteral("the states do not match the set");
    } catch (const CException& e) {
        return error("a read set fails to evaluate: ", e);
    }
    return QString();
}

} // namespace tessaro::test
