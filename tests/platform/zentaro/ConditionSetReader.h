#pragma once
// Outside bytes through the condition-set reader, as a project's condition stream: the bytes are
// read as a keyed-value text stream into a set that already holds a condition. The fuzz target
// and the replay of its corpus share this, so a kept finding fails the regular tests until it
// is mended.
//
// Besides not crashing, what must hold: the reader either reads the set or fails with a format
// error; a failure leaves the set as it was; a set that reads is written and read back to the
// same text, and evaluates on an empty frame without throwing.
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSelfSet.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ThermoProbeValueSource.h"

#include <QByteArray>
#include <QString>

namespace tessaro::test {

inline CString SaveConditionSet(const ActionConditionSelfSet& set)
{
    COStreamText out;
    set.Save(out);
    return out.GetString();
}

inline QString ReadConditionSet(const QByteArray& data)
{
    ActionConditionSelfSet set(RealtimeFactory::Instance().GetActionConditionFactory());
    CRefcountPtr<ActionConditionTimePulse> kept(new ActionConditionTimePulse());
    kept->SetName("Kept");
    set.Add(kept);
    const CString before = SaveConditionSet(set);
    try {
        CIStreamText in;
        in.OpenFromData(data, QStringLiteral("conditions"));
        set.Load(in);
    } catch (const CFormatException&) {
        return SaveConditionSet(set) == before ? QString() : QStringLiteral("a failed read changed the set");
    } catch (const CException& e) {
        return QStringLiteral("not a format error: ") + QString::fromUtf8(e.GetErrorMessage().GetString());
    }
    const CString text = SaveConditionSet(set);
    ActionConditionSelfSet again(RealtimeFactory::Instance().GetActionConditionFactory());
    try {
        CIStreamText in;
        in.OpenFromString(text);
        again.Load(in);
    } catch (const CException& e) {
        return QStringLiteral("a written set does not read: ") +
               QString::fromUtf8(e.GetErrorMessage().GetString());
    }
    if (SaveConditionSet(again) != text)
        return QStringLiteral("a written set reads back differently");
    try {
        std::vector<NorvalyConditionState> states;
        set.Update(nullptr, EmptyThermoProbeValueSource(), 1.0, states);
        if (int(states.size()) != set.Count())
            return QStringLiteral("the states do not match the set");
    } catch (const CException& e) {
        return QStringLiteral("a read set fails to evaluate: ") +
               QString::fromUtf8(e.GetErrorMessage().GetString());
    }
    return QString();
}

} // namespace tessaro::test
