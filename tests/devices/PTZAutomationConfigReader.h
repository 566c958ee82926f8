#pragma once
// Outside bytes through the reader of the pan-tilt patrol configuration: the bytes are the value
// "Config" of a project's "PTZAutomation" section. What must hold: reading never throws; what it
// gives keeps its bounds (a condition of at most MaxFunctionNameLength characters, a hold time
// within its range); written and read again it is the same configuration, read without a problem.
// The fuzz target and the replay of its corpus share it.
#include "devices/PTZAutomationConfig.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/ActionFunction.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace tessaro::test {

inline QString ReadPTZConfig(const QByteArray& data)
{
    SettingsProfileFile section(QStringLiteral("PTZAutomation.pproj"), QByteArray("calvetro-stream 1\n"));
    section.SetString(CString(PTZAutomationConfig::ProfileKey), CString(data.toStdString()));
    PTZAutomationConfig config;
    try {
        config = ReadPTZAutomationConfig(section);
    } catch (const std::exception& e) {
        return QStringLiteral("the reader threw: %1").arg(QString::fromUtf8(e.what()));
    }
    if (config.patrolModeCondition.GetLength() > MaxFunctionNameLength)
        return QStringLiteral("an over-long condition name was read");
    if (config.presetDwellTime < PTZAutomationConfig::MinDwellTime ||
        config.presetDwellTime > PTZAutomationConfig::MaxDwellTime)
        return QStringLiteral("a hold time out of range was read");
    try {
        WritePTZAutomationConfig(section, config);
        const PTZAutomationConfig again = ReadPTZAutomationConfig(section);
        if (!(again == config))
            return QStringLiteral("a written configuration does not read back the same");
        PTZAutomationConfig direct;
        if (!ReadProfileObject_Throw(section, CString(PTZAutomationConfig::ProfileKey), direct) ||
            !direct.GetProblems().empty())
            return QStringLiteral("a written configuration reads with problems");
    } catch (const std::exception& e) {
        return QStringLiteral("a written configuration does not read back: %1")
            .arg(QString::fromUtf8(e.what()));
    }
    return {};
}

} // namespace tessaro::test
