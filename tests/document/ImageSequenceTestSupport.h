#pragma once
// Fixtures shared by the sequence tests: named in-memory frames with chosen times, and a bus
// subscriber that records what one sequence sends (with its changed indices at that moment).
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"

#include <QDateTime>

#include <vector>

namespace tessaro::test {

// The base time of the fixtures: 2024-03-01 12:00:00 UTC.
inline QDateTime FixtureTime(double seconds = 0.0)
{
    return QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).addMSecs(qint64(seconds * 1000.0));
}

// A small in-memory frame known by `name`, stamped `seconds` after the fixture time.
inline CPreloadImagePtr MemoryFrame(const char* name, double seconds = 0.0)
{
    CThermoPtr thermo = CThermo::Create(4, 3);
    thermo->SetUTCDateTime(FixtureTime(seconds));
    return InMemoryFrame(name, thermo);
}

inline CPreloadImageList MemoryFrames(std::initializer_list<const char*> names)
{
    CPreloadImageList list;
    for (const char* name : names)
        list.push_back(MemoryFrame(name));
    return list;
}

inline std::vector<CString> FrameNames(const ImageSequence& sequence)
{
    std::vector<CString> names;
    for (int index = 0; index < sequence.GetCount(); ++index)
        names.push_back(sequence.GetImageName(index));
    return names;
}

class SequenceMessageLog : public AppMessageSubscriber
{
public:
    struct Entry
    {
        int type;
        std::vector<int> changed;
        int count;
    };

    explicit SequenceMessageLog(const ImageSequence& sequence)
        : AppMessageSubscriber(AppMessageList::Normal), m_sequence(sequence)
    {
        SetEnabled(1);
    }

    void OnAppMessage(const AppMessage& message) override
    {
        if (message.sender == &m_sequence)
            entries.push_back({message.type, m_sequence.GetChangedIndices(), m_sequence.GetCount()});
    }

    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const Entry& entry : entries)
            types.push_back(entry.type);
        return types;
    }

    std::vector<Entry> entries;

private:
    const ImageSequence& m_sequence;
};

} // namespace tessaro::test
