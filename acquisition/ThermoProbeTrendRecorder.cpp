/*
 * Sits between the collector engine and the record file: the engine calls back with the format,
 * the batches and the frames, and m_file decides whether a batch is written. A failure to open the
 * first file is held in m_startError until the engine has returned and then leaves Start as an
 * exception; a later failure ends the recording through Stop.
 */
#include "acquisition/ThermoProbeTrendRecorder.h"

#include "app/SystemLog.h"
#include "document/ThermoDoc.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

ThermoProbeTrendRecorder::ThermoProbeTrendRecorder(ThermoDoc& document,
                                                   const ThermoProbeTrendRecorderParameters& parameters,
                                                   ThermoProbeTrendRecordFile::LocalClock clock)
    : m_document(document), m_engine(document, *this), m_parameters(parameters), m_clock(std::move(clock))
{}

ThermoProbeTrendRecorder::~ThermoProbeTrendRecorder()
{
    // An exception that leaves a destructor ends the program, and Stop still writes records and
    // calls listeners.
    try {
        Stop(false);
    } catch (const std::exception& error) {
        SystemLog::Instance().Error(CString(error.what()), CDateTime::GetUTCSystemTime());
    }
}

void ThermoProbeTrendRecorder::Start(const CRefcountPtr<ActionMeasurementSet>& set)
{
    if (IsRecording())
        Stop(false);
    if (!m_parameters.location)
        throw CCustomException("The trend recorder has no recording location.");
    // The engine's Start first flushes what an earlier set left behind; while this flag is set
    // AddRecords drops such batches, so they do not get into the new file.
    m_starting = true;
    // Has to exist before the engine starts, because SetFormat does nothing without it.
    m_file = std::make_unique<ThermoProbeTrendRecordFile>(m_parameters.location, m_parameters.append != 0,
                                                          m_clock);
    // The engine's SetFormat opens the first file.
    m_engine.Start(set, m_parameters.aggregateTime, CDateTimeSpan::Seconds(DeliverySeconds));
    m_starting = false;
    if (m_startError) {
        // Cleared before the throw, so that the next Start does not report this error again.
        std::exception_ptr error = m_startError;
        m_startError = nullptr;
        std::rethrow_exception(error);
    }
}

void ThermoProbeTrendRecorder::Stop(bool failed)
{
    // The engine stops first: its flush comes back through AddRecords and still needs the file.
    m_engine.Stop();
    m_file.reset();
    m_events.NotifySinks(&ThermoProbeTrendRecorderEventSink::OnTrendRecordingStopped, this, failed);
}

void ThermoProbeTrendRecorder::SetFormat(const std::vector<NorvalyMeasurementValue>& format)
{
    if (!m_file)
        return;
    const CThermo* image = m_document.GetThermo();
    CString path;
    try {
        m_file->OpenNewFile(image ? image->GetMessageText() : CString(), format, m_parameters.fileFormat,
                            &path);
    } catch (const CException&) {
        m_file.reset();
        m_startError = std::current_exception();
        return;
    }
    m_events.NotifySinks(&ThermoProbeTrendRecorderEventSink::OnTrendFileOpened, this, path);
}

void ThermoProbeTrendRecorder::AddRecords(const CString& frameTag, const ThermoProbeTrendDataBuffer& buffer,
                                          int first, int count)
{
    // An empty batch (a flush with nothing buffered) opens no file, not even by a roll-over rule.
    if (!m_file || m_starting || count == 0)
        return;
    try {
        CString path;
        if (m_file->CheckRollOver(frameTag, &path))
            m_events.NotifySinks(&ThermoProbeTrendRecorderEventSink::OnTrendFileOpened, this, path);
        m_file->Write(buffer, first, count);
    } catch (const CException& error) {
        // Dropped before Stop, whose flush calls AddRecords again; without a file that call
        // returns at once instead of failing a second time.
        m_file.reset();
        SystemLog::Instance().Error(error.GetErrorMessage(), CDateTime::GetUTCSystemTime());
        Stop(true);
    }
}

void ThermoProbeTrendRecorder::OnFrameCollected(const CThermoPtr& frame, bool measured)
{
    m_events.NotifySinks(&ThermoProbeTrendRecorderEventSink::OnTrendFrame, this,
                         ThermoProbeTrendFrameInfo{frame, measured});
}

} // namespace tessaro
