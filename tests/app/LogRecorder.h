#pragma once
// LogRecorder: keeps the warnings and errors the event log receives while it lives, in order, so a
// test can check what the program reported. It takes the event log's output for its lifetime.
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"

#include <cstdint>
#include <vector>

namespace tessaro::test {

class LogRecorder : public SystemLogOutput
{
public:
    LogRecorder() { SystemLog::Instance().SetOutput(this); }
    ~LogRecorder() override { SystemLog::Instance().SetOutput(nullptr); }
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        if (kind == SystemLog::kindWarning)
            warnings.push_back(text);
        else if (kind == SystemLog::kindError)
            errors.push_back(text);
        else
            infos.push_back(text);
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}

    std::vector<CString> infos;
    std::vector<CString> warnings;
    std::vector<CString> errors;
};

} // namespace tessaro::test
