#pragma once
// Outside bytes through the reader of the Python automation's stored configuration: the bytes are
// the "Config" value of a project's "PythonAutomation" section, read into a configuration that
// holds scripts already. What must hold: a broken record fails with CFormatException only and
// leaves empty scripts; a record that reads gives scripts within MaxScriptLength that write and
// read back the same. The fuzz target and the replay of its corpus share it.
#include "devices/PythonAutomationConfig.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace tessaro::test {

inline CRefcountPtr<SettingsProfile> EmptyPythonSection()
{
    return CRefcountPtr<SettingsProfile>(
        new SettingsProfileFile(QStringLiteral("python.pproj"), QByteArray("calvetro-stream 1\n")));
}

inline QString ReadPythonConfig(const QByteArray& data)
{
    const CRefcountPtr<SettingsProfile> section = EmptyPythonSection();
    if (!section->SetString(PythonAutomationConfig::ConfigKey, CString(data.toStdString())))
        return QStringLiteral("the value was not stored");
    PythonAutomationConfig config;
    config.startScript = "left over";
    config.exitScript = "left over";
    try {
        config.Read(*section);
    } catch (const CFormatException&) {
        return config == PythonAutomationConfig() ? QString()
                                                  : QStringLiteral("a failed read left scripts behind");
    } catch (const CException& e) {
        return QStringLiteral("not a format error: ") + e.GetErrorMessage().toQString();
    } catch (const std::exception& e) {
        return QStringLiteral("not a CException: ") + QString::fromUtf8(e.what());
    }
    if (config.startScript.GetLength() > PythonAutomationConfig::MaxScriptLength ||
        config.exitScript.GetLength() > PythonAutomationConfig::MaxScriptLength)
        return QStringLiteral("a script beyond the bound was read");

    const CRefcountPtr<SettingsProfile> again = EmptyPythonSection();
    PythonAutomationConfig reread;
    try {
        config.Write(*again);
        reread.Read(*again);
    } catch (const CException& e) {
        return QStringLiteral("a written configuration does not read: ") + e.GetErrorMessage().toQString();
    }
    return reread == config ? QString() : QStringLiteral("a written configuration reads back differently");
}

} // namespace tessaro::test
