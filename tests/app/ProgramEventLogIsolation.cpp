// The program's event log is one file per process. Tests of this binary that start the application
// write to it (the build entry, the normal-exit entry); each test leaves the file as it found it,
// so that a test reading the log sees what a process of its own would have written, whether the
// binary runs whole or one test at a time.
#include "app/SystemLog.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

class ProgramEventLogIsolation : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_path = SystemLog::Instance().GetCurrentFileName();
        m_size = QFileInfo(m_path).size();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // The log appends to its file, so a shortened file goes on from its new end.
        if (!m_path.isEmpty() && QFileInfo(m_path).size() > m_size)
            QFile::resize(m_path, m_size);
    }

private:
    QString m_path;
    qint64 m_size = 0;
};

// Registered before the tests run; the listener list owns it.
const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramEventLogIsolation);
    return true;
}();

} // namespace
} // namespace tessaro
