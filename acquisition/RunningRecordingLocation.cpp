/*
 * Makes recording and frame paths by feeding counters into the location's name builder. NextPath
 * compares the new sub-path with the previous one, m_currentSubPath, to decide whether to look up
 * a new index, raise the repeat count or keep both. It also restarts the frame counters, and
 * NextFramePath then builds names below that sub-path until NextPath is called again.
 */
#include "acquisition/RunningRecordingLocation.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/FileNameNextIndexFinder.h"
#include "platform/dravune/PathNameHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace {

// The part before the last separator; empty when there is none.
CString FolderPart(const CString& subPath)
{
    CString folder, name;
    SplitPath(subPath, folder, name);
    return folder;
}

NameBuilderData MakeData(CDateTime time, const CString& frameTag, int perFrame, unsigned counter,
                         unsigned index)
{
    NameBuilderData data;
    data.time = time;
    data.perFrame = perFrame;
    data.counter = counter;
    data.index = index;
    data.text = frameTag;
    return data;
}

// How many taken names are skipped before giving up on a pattern (it keeps its last name then).
constexpr unsigned kMaxSkippedNames = 1000;

} // namespace

RunningRecordingLocation::RunningRecordingLocation(const RecordingLocationPtr& location, bool continueLast)
    : m_location(location), m_continueLast(continueLast)
{}

CString RunningRecordingLocation::MakeSubPath(CDateTime time, const CString& frameTag) const
{
    CString sub = m_location->GetNameBuilder().MakeSubPathName(
        m_location->GetPattern(), MakeData(time, frameTag, 0, m_repeatCount, m_index));
    // A repeat count of 0 gives the bare default name and 2 gives it with "_2", so NextPath can
    // still move past a taken default name.
    if (sub.IsEmpty()) // every tag was empty: the default name stands in
        sub = MakeCorrectFileName(TranslateText("TA001788", "record")) +
              (m_repeatCount > 0 ? FormatString("_%u", m_repeatCount) : CString());
    return sub;
}

CString RunningRecordingLocation::NextPath(CDateTime time, const CString& frameTag)
{
    const CString folder = m_location->GetFolder();
    CString sub = MakeSubPath(time, frameTag);
    const CString subFolder = FolderPart(sub);
    if (subFolder != FolderPart(m_currentSubPath)) {
        const CString target = subFolder.IsEmpty() ? folder : folder + "/" + subFolder;
        EnsureFolder(target.toQString());
        // The sub-path above used the old index and served to find the folder; it must be made
        // again once index and repeat count are those of the new folder.
        m_index = FindNextIndex(target);
        m_repeatCount = 0;
        sub = MakeSubPath(time, frameTag);
    } else if (sub.CompareNoCase(m_currentSubPath) == 0) {
        ++m_repeatCount;
        sub = MakeSubPath(time, frameTag);
    }
    // With "continue last" an existing name is kept, because the recorder appends to it.
    if (!m_continueLast) {
        for (unsigned skipped = 0; IsTaken(folder + "/" + sub) && skipped < kMaxSkippedNames; ++skipped) {
            ++m_repeatCount;
            sub = MakeSubPath(time, frameTag);
        }
    }
    m_currentSubPath = sub;
    m_frameIndex = 1;
    m_frameCount = 0;
    return folder + "/" + sub;
}

CString RunningRecordingLocation::NextFramePath(CDateTime time, const CString& frameTag)
{
    // The returned path is dropped: what counts is that NextPath sets m_currentSubPath.
    if (m_currentSubPath == "*/*")
        NextPath(time, frameTag);
    const CString name = m_location->GetNameBuilder().MakeFileName(
        m_location->GetPattern(), MakeData(time, frameTag, 1, m_frameCount, m_frameIndex));
    ++m_frameCount;
    return m_location->GetFolder() + "/" + m_currentSubPath + "/" + name;
}

unsigned RunningRecordingLocation::FindNextIndex(const CString& folder) const
{
    CString patternFolder, fileNamePattern;
    SplitPath(m_location->GetPattern(), patternFolder, fileNamePattern);
    CString regExp;
    int group = 0;
    m_location->GetNameBuilder().MakeRegexp(fileNamePattern, regExp, group);
    const unsigned next = FileNameNextIndexFinder(regExp, group, "*").FindNextIndex(folder);
    // If the highest index is 5, next is 6 and "continue last" gives 5. In a folder without
    // numbered names next is 1 and stays 1 instead of falling to 0.
    return m_continueLast && next > 1 ? next - 1 : next;
}

bool RunningRecordingLocation::IsTaken(const CString& path)
{
    const QFileInfo info(path.toQString());
    // exists() follows a symbolic link and is false when the target is gone, so the link itself is
    // tested as well.
    if (info.exists() || info.isSymLink())
        return true;
    // The same name with any extension (compared as text: the name may hold wildcard characters).
    const QString prefix = info.fileName() + QLatin1Char('.');
    // For "rec" the prefix is "rec.", which matches "rec.dat" but not "rec_1.dat". Hidden and
    // system entries are listed because they occupy a name too.
    const QStringList names =
        info.dir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace tessaro
