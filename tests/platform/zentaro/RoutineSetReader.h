#pragma once
// Outside bytes through the routine-set reader, as the value a project stores its routine set
// under ("ActionsList"): the bytes are the stored object's text, read with ReadProfileObject_Throw
// into a set that already holds a routine, the routines made by the test routine factory
// (NoteRoutine). The fuzz target and the replay of its corpus share this, so a kept finding fails
// the regular tests until it is mended.
//
// Besides not crashing, what must hold: the reader either reads the set or fails with a format
// error; a failure leaves the set as it was; a set that reads is written and read back to the
// same text.
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionRoutineSetPlainPersist.h"
#include "tests/platform/zentaro/NoteRoutine.h"

#include <QByteArray>
#include <QString>

namespace tessaro::test {

// The set's stored text (as WriteProfileObject_Throw stores it).
inline CString StoredRoutineSet(ActionRoutineSet& set, const ActionRoutineFactory& factory)
{
    SettingsProfileFile profile(QStringLiteral("routines.pproj"), QByteArray("calvetro-stream 1\n"));
    WriteProfileObject_Throw(profile, "ActionsList", ActionRoutineSetPlainPersist(set, factory));
    return profile.GetString("ActionsList");
}

// Reads the stored text into the set; throws as ReadProfileObject_Throw does.
inline void ReadStoredRoutineSet(ActionRoutineSet& set, const ActionRoutineFactory& factory,
                                 const CString& text)
{
    SettingsProfileFile profile(QStringLiteral("routines.pproj"), QByteArray("calvetro-stream 1\n"));
    profile.SetString("ActionsList", text);
    ActionRoutineSetPlainPersist persist(set, factory);
    if (!ReadProfileObject_Throw(profile, "ActionsList", persist))
        throw CCustomException("nothing stored");
}

// The same with the routines `factory` makes (it must make the test routine type "note").
inline QString ReadRoutineSetWith(const QByteArray& data, const ActionRoutineFactory& factory)
{
    const auto error = [](const char* what, const CException& e) {
        return QString::fromUtf8(what) + QString::fromUtf8(e.GetErrorMessage().GetString());
    };
    CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
    CRefcountPtr<NoteRoutine> kept(new NoteRoutine("note"));
    kept->SetTriggerCondition("Kept");
    kept->message = "kept";
    set->Add(kept);
    const CString before = StoredRoutineSet(*set, factory);
    try {
        ReadStoredRoutineSet(*set, factory, CString(data.toStdString()));
    } catch (const CFormatException&) {
        return StoredRoutineSet(*set, factory) == before ? QString()
                                                         : QStringLiteral("a failed read changed the set");
    } catch (const CException& e) {
        return error("not a format error: ", e);
    }
    const CString text = StoredRoutineSet(*set, factory);
    CRefcountPtr<ActionRoutineSet> again(new ActionRoutineSet());
    try {
        ReadStoredRoutineSet(*again, factory, text);
    } catch (const CException& e) {
        return error("a written set does not read: ", e);
    }
    if (StoredRoutineSet(*again, factory) != text)
        return QStringLiteral("a written set reads back differently");
    return QString();
}

inline QString ReadRoutineSet(const QByteArray& data)
{
    const NoteRoutineFactory factory;
    return ReadRoutineSetWith(data, factory);
}

} // namespace tessaro::test
