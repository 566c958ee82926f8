#pragma once
// Outside bytes through the reader of the stored shutter settings (the value "Conditions" of the
// project section "Shutter"). What must hold: reading never throws; it gives at most MaxEntries
// entries with no negative imager index and no text longer than MaxTextLength; what it read
// writes and reads back to the same entries, without a problem. The fuzz target and the replay of
// its corpus share it.
#include "devices/CameraShutterConditions.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/SettingsProfileFile.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace tessaro::test {

inline bool SameShutterEntries(const CameraShutterConditionsList& a, const CameraShutterConditionsList& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].imagerIndex != b[i].imagerIndex || a[i].imagerName != b[i].imagerName ||
            a[i].enablePreventCondition != b[i].enablePreventCondition ||
            a[i].preventCondition != b[i].preventCondition ||
            a[i].enableNUCTrigger != b[i].enableNUCTrigger ||
            a[i].nucTriggerCondition != b[i].nucTriggerCondition)
            return false;
    return true;
}

inline QString ReadShutterConditions(const QByteArray& data)
{
    const CRefcountPtr<SettingsProfile> section(
        new SettingsProfileFile(QStringLiteral("s.pproj"), QByteArray("calvetro-stream 1\n")));
    section->SetString(CameraShutterConditions::ProfileObjectName, CString(data.toStdString()));
    CameraShutterConditionsList list;
    list.push_back(CameraShutterConditions());
    try {
        LoadShutterConditions(section.Get(), list);
    } catch (const std::exception& e) {
        return QStringLiteral("the reader threw: %1").arg(QString::fromUtf8(e.what()));
    }
    if (int(list.size()) > CameraShutterConditions::MaxEntries)
        return QStringLiteral("more entries than the reader allows");
    for (const CameraShutterConditions& entry : list)
        if (entry.imagerIndex < 0 || entry.imagerName.GetLength() > CameraShutterConditions::MaxTextLength ||
            entry.preventCondition.GetLength() > CameraShutterConditions::MaxTextLength ||
            entry.nucTriggerCondition.GetLength() > CameraShutterConditions::MaxTextLength)
            return QStringLiteral("a value out of range was read");
    const CRefcountPtr<SettingsProfile> again(
        new SettingsProfileFile(QStringLiteral("a.pproj"), QByteArray("calvetro-stream 1\n")));
    try {
        SaveShutterConditions(*again, list);
    } catch (const std::exception& e) {
        return QStringLiteral("the entries read cannot be written: %1").arg(QString::fromUtf8(e.what()));
    }
    // Problems of the first read are forgotten, so that only the second read's count.
    int problems = 0;
    SettingsProblemLog::Reset();
    SettingsProblemLog::SetSink([&problems](const CString&) { ++problems; });
    CameraShutterConditionsList reread;
    LoadShutterConditions(again.Get(), reread);
    SettingsProblemLog::SetSink({});
    SettingsProblemLog::Reset();
    if (problems != 0)
        return QStringLiteral("written entries read back with a problem");
    if (!SameShutterEntries(list, reread))
        return QStringLiteral("written entries do not read back the same");
    return {};
}

} // namespace tessaro::test
