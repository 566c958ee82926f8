#pragma once
// What the tests of the embedded interpreter share: the interpreter with a small extension
// module, an output sink that keeps what the interpreter reported, a scripts folder in a
// temporary folder, and a probed image with one spot probe.
#include "platform/bridges/PythonInterpreter.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"

#include <QFile>
#include <QTemporaryDir>

#include <mutex>
#include <utility>
#include <vector>

namespace tessaro::test {

// The extension module "calv_test" of the interpreter tests: twice(n) answers 2 * n.
const PythonExtensionModule* TestExtensionModules();

// Keeps every report of the interpreter, any thread.
class PythonOutputLog
{
public:
    PythonInterpreter::Output Sink()
    {
        return [this](int kind, const CString& text) {
            const std::scoped_lock lock(m_mutex);
            m_entries.emplace_back(kind, text);
        };
    }
    std::vector<std::pair<int, CString>> Entries() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_entries;
    }
    // All texts of the kind, one after the other.
    CString Joined(int kind) const
    {
        CString all;
        for (const auto& [entryKind, text] : Entries()) {
            if (entryKind == kind)
                all += text + "\n";
        }
        return all;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, CString>> m_entries;
};

// A spot probe "Sp1" of fixed value.
class FixedSpotProbe final : public ThermoProbe
{
public:
    explicit FixedSpotProbe(double value) : m_value(value) {}
    int GetType() const override { return 0; }
    CString GetName() const override { return "Sp1"; }
    CString GetObjectName() const override { return "Sp1"; }
    int GetDefaultMeasurement() const override { return 0; }
    bool IsMeasurementSupported(int code) const override { return code == 0; }
    bool GetValue(int code, double& value) const override
    {
        value = m_value;
        return code == 0;
    }

private:
    double m_value;
};

class PlainNameConverter final : public ThermoProbeNameConverter
{
public:
    bool ParseKind(const CString&, int&) const override { return false; }
    CString ToDisplayName(const CString& name) const override { return name; }
    CString ToInternalName(const CString& name) const override { return name; }
    CString MeasurementDisplayName(int) const override { return {}; }
};

// A probed image without a thermogram and with the one spot "Sp1".
class OneSpotProbedImage final : public ProbedThermoImage
{
public:
    explicit OneSpotProbedImage(double value) : m_probe(value) {}
    CThermo* GetThermo() override { return nullptr; }
    ThermoProbe* FindProbeOfType(int type, const CString& name) override
    {
        return type == 0 && name == "Sp1" ? &m_probe : nullptr;
    }
    ThermoProbe* GetProbe(int type, int index) override
    {
        return type == 0 && index == 0 ? &m_probe : nullptr;
    }
    ThermoProbe* FindProbe(const CString& name) override { return name == "Sp1" ? &m_probe : nullptr; }
    bool GetProbeMeasurements(const CString& name, std::vector<int>& codes) override
    {
        if (name != "Sp1")
            return false;
        codes.push_back(0);
        return true;
    }
    bool GetProbeDefaultMeasurement(const CString& name, int* code) override
    {
        if (code)
            *code = 0;
        return name == "Sp1";
    }
    int GetProbeCount(int type) override { return type == 0 ? 1 : 0; }
    const ThermoProbeNameConverter& GetNameConverter() override { return m_names; }

private:
    FixedSpotProbe m_probe;
    PlainNameConverter m_names;
};

// Writes a file into the folder; true when written whole.
inline bool WriteTextFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The interpreter of the test process (made with `modules` when this is the first use), its
// scripts folder set to `folder`, its reports going to `log`, its time limit the default; waits
// until earlier work has ended.
inline PythonInterpreter& TestInterpreter(const QString& folder, PythonOutputLog& log,
                                          const PythonExtensionModule* modules = nullptr)
{
    PythonInterpreter& interpreter = PythonInterpreter::Instance(modules);
    interpreter.WaitIdle(30000);
    interpreter.SetScriptsFolder(folder);
    interpreter.SetOutput(log.Sink());
    interpreter.SetTimeLimitMs(PythonInterpreter::DefaultTimeLimitMs);
    return interpreter;
}

} // namespace tessaro::test
