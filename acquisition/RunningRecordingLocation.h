#pragma once
// RunningRecordingLocation: turns a recording location into numbered paths while a recorder runs,
// keeping its counters across every file that recorder writes.
//
// Numbering: in a new folder the index continues after the highest index there (or in it, with
// "continue last", for recorders that append to their last file). A name that comes out the same
// as the one before counts a repeat count up, which tells the names apart ("_1", "_2", ...); a
// name that changes with the time keeps the index. Without "continue last" a name that is already
// taken by a file or folder (with any extension) is skipped the same way: a recording never
// replaces what is there. Frame files of a recording lie in a folder named like the recording and
// count from 0.
//
// Paths are returned without extension. Not thread-safe: one recorder uses it at a time.
#include "acquisition/RecordingLocation.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

namespace tessaro {

class RunningRecordingLocation : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    RunningRecordingLocation(const RecordingLocationPtr& location, bool continueLast);

    // The full path of the next recording file or frame folder. Creates missing folders (a
    // failure shows when the recorder writes).
    CString NextPath(CDateTime time, const CString& frameTag);
    // The full path of the next frame file of the current recording (starting one when none is).
    CString NextFramePath(CDateTime time, const CString& frameTag);
    // The sub-path the pattern gives for the current index and repeat count.
    CString MakeSubPath(CDateTime time, const CString& frameTag) const;

    const RecordingLocationPtr& GetLocation() const { return m_location; }
    unsigned GetIndex() const { return m_index; }
    unsigned GetRepeatCount() const { return m_repeatCount; }

private:
    // The index after the highest one in the folder (the last one with "continue last").
    unsigned FindNextIndex(const CString& folder) const;
    // True when a file or folder of the path, with any extension, exists.
    static bool IsTaken(const CString& path);

    RecordingLocationPtr m_location;
    bool m_continueLast;
    unsigned m_index = 1;
    unsigned m_repeatCount = 0;
    CString m_currentSubPath{"*/*"}; // no file made yet
    unsigned m_frameIndex = 1;
    unsigned m_frameCount = 0;
};

using RunningRecordingLocationPtr = CRefcountPtr<RunningRecordingLocation>;

} // namespace tessaro
