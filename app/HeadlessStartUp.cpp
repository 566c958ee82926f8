/*
 * Takes a process from its arguments to a running log. The constructor obtains the instance index,
 * ParseArguments fills the command line, and StartLogging uses the index for the log and the
 * output file before it decides whether start-up goes on.
 */
#include "app/HeadlessStartUp.h"

#include "app/ProductInfo.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "platform/dravune/CDateTime.h"

namespace tessaro {

HeadlessStartUp::HeadlessStartUp() : m_multiInstance(std::make_unique<ProgramMultiInstance>(kMaxInstances)) {}

HeadlessStartUp::~HeadlessStartUp() = default;

QString HeadlessStartUp::GetStdOutLogPath() const
{
    return SystemLog::GetProgramLogsFolder() + QLatin1Char('/') +
           m_multiInstance->GetStdOutLogName().toQString();
}

bool HeadlessStartUp::Run(const QStringList& arguments)
{
    ParseArguments(arguments);
    return StartLogging();
}

void HeadlessStartUp::ParseArguments(const QStringList& arguments)
{
    ParseCommandLine(m_commandLine, arguments);
}

bool HeadlessStartUp::StartLogging()
{
    const int instanceIndex = m_multiInstance->GetInstanceIndex();
    // Set before the log is fetched on the next line, so that the index is already known there.
    SystemLog::SetProgramInstanceIndex(instanceIndex);
    SystemLog& log = SystemLog::Instance();

    m_redirect = std::make_unique<RedirectIOToFile>(GetStdOutLogPath());

    // Tested after the redirection, so a further instance has its own output file but writes no
    // build entry.
    if (instanceIndex != 0)
        return false;

    const ProductInfo& product = GetProductInfo();
    log.Info(FormatString("%s build %s", product.displayName.GetString(), FormatProgramVersion().GetString()),
             CDateTime::GetUTCSystemTime());
    return true;
}

} // namespace tessaro
