#pragma once
// Fixtures of the recorder tests: live frames as the supply delivers them (synthetic frames 40 ms
// apart whose frame tag "frame <index>" names them), the indices of the frames a sequence file
// holds, and the size of a sequence file of the first frames (to cut a recording at a frame).
#include "acquisition/RealtimeSupplyEventSink.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySequenceWriter.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/zentaro/ActionTrigger.h"
#include "platform/zentaro/ActionTriggerFactory.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace tessaro::test {

// Live frame `index`, a processing frame unless told otherwise, with the marker flag when asked.
inline DeliveredFrame LiveFrame(int index, bool processing = true, bool marked = false)
{
    CThermoPtr frame = SyntheticScenes::HeatingFrame(32, 24, index, 1000);
    if (processing)
        MarkAsProcessingFrame(*frame);
    if (marked)
        frame->SetFlags(frame->GetFlags() | CThermo::FlagMarker);
    DeliveredFrame delivered;
    delivered.frame = frame;
    delivered.documentImage = CPreMemoryImage::Create(frame);
    delivered.processing = processing;
    return delivered;
}

// The index a live frame was made with (from its frame tag).
inline int LiveFrameIndex(const CThermo& frame)
{
    return frame.GetMessageText().toQString().section(QLatin1Char(' '), 1).toInt();
}

// The indices of the frames in the sequence file, in file order.
inline std::vector<int> SequenceFrameIndices(const QString& path)
{
    std::vector<int> indices;
    const auto sequence = CNorvalySequenceFile::Open(CString(path));
    for (int i = 0; i < sequence->GetFrameCount(); ++i)
        indices.push_back(LiveFrameIndex(*sequence->LoadFrame(i)));
    return indices;
}

// The size of a synced sequence file holding live frames 0 .. frames-1 as a recorder writes them.
inline qint64 SequenceFileSize(int frames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("probe.irs"));
    CRefcountPtr<CNorvalySequenceWriter> writer(new CNorvalySequenceWriter());
    writer->Create(CString(path));
    for (int i = 0; i < frames; ++i)
        writer->AddFrame(*LiveFrame(i).frame);
    writer->Sync();
    return QFile(path).size();
}

// A trigger of the real-time library's kind with that id, with its options read from the keyed
// values given (as "frames i 3"); null for an unknown id.
inline CRefcountPtr<ActionTrigger> MakeTriggerKind(const char* id, bool start, const char* options = nullptr)
{
    int index = -1;
    const ActionTriggerFactory* factory =
        RealtimeFactory::Instance().FindTriggerFactoryByTriggerId(id, index);
    CRefcountPtr<ActionTrigger> trigger = factory ? factory->Create(index, start) : nullptr;
    if (trigger && options) {
        CIStreamText in;
        in.OpenFromString(CString("calvetro-stream 1 ") + options);
        trigger->SerializeSettings(in);
    }
    return trigger;
}

} // namespace tessaro::test
