#pragma once
// Fixtures of the document tests: a recorder of the bus messages one document (and its frame
// list) sends, frames of chosen sizes, a frame whose image cannot be read, image files copied
// into a temporary folder, a recorder of the event log's warnings and errors, and analysis
// objects with filter lists.
#include "ImageSequenceTestSupport.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageSender.h"
#include "app/LogRecorder.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "common/TestData.h"
#include "common/TestImages.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterList.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace tessaro::test {

// Messages of one document and of its image sequence, in sending order.
class DocMessageLog : public AppMessageSubscriber
{
public:
    struct Entry
    {
        int type;
        int param;
        bool fromSequence;
    };

    explicit DocMessageLog(ThermoDoc& document)
        : AppMessageSubscriber(AppMessageList::Last), m_document(document)
    {
        SetEnabled(1);
    }

    void OnAppMessage(const AppMessage& message) override
    {
        const AppMessageSender* sequence = &m_document.GetImageSequence();
        if (message.sender == static_cast<AppMessageSender*>(&m_document) || message.sender == sequence)
            entries.push_back({message.type, message.param, message.sender == sequence});
    }

    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const Entry& entry : entries)
            types.push_back(entry.type);
        return types;
    }
    int Count(int type) const
    {
        int count = 0;
        for (const Entry& entry : entries)
            count += entry.type == type ? 1 : 0;
        return count;
    }
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;

private:
    ThermoDoc& m_document;
};

// A frame of the given size known by `name`.
inline CPreloadImagePtr SizedFrame(const char* name, int width, int height)
{
    return InMemoryFrame(name, CThermo::Create(width, height));
}

// A frame whose image cannot be read: loading it fails as a damaged file does.
class UnreadableFrame : public CPreloadImage
{
public:
    explicit UnreadableFrame(const char* name) : m_name(name) {}
    int PreImageClassId() const override { return ClassMemory; }
    CThermoPtr GetThermo() override { throw CFileException(m_name, "damaged image"); }
    bool IsLoaded() const override { return false; }
    void Unload() override {}
    QDateTime GetTime() const override { return FixtureTime(); }
    CString GetPath() const override { return m_name; }

private:
    CString m_name;
};

// Copies sample image files into a temporary folder, so that tests may write beside them.
class ImageFolder
{
public:
    // The path of the copy of the sample under `name`.
    CString Copy(const char* sample, const char* name)
    {
        const QString target = m_dir.filePath(QString::fromUtf8(name));
        QFile::copy(SamplePath(QString::fromUtf8(sample)), target);
        return CString(target);
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir m_dir;
};

// An analysis object of a chosen kind and index over an image rectangle, with its own filters.
class FilteredObject : public AnaObject
{
public:
    FilteredObject(int kind, int index, const QRect& rect) : AnaObject(nullptr, index, kind, rect) {}
    AnaFilterList* GetFilters() override { return &m_filters; }

private:
    AnaFilterList m_filters;
};

// A sender for the messages other parts of the program send (idle ticks...).
class TestSender : public AppMessageSender
{};

} // namespace tessaro::test
