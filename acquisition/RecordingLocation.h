#pragma once
// RecordingLocation: where recorded images and trends go, a storage folder and a file-name pattern
// with tags (CNameBuilder: <date>, <hour>, <time>, <counter>, <counter:N>, <frametag>) to which the
// location adds its own tag <project>, the current project's name made one safe file name. Both
// '/' and '\' separate the pattern's sub-folders; paths are written with '/'.
//
// A location is a value-like shared object: it never changes after construction except through
// SetOneSequenceFile. Settings store it as GetPathPattern (folder, separator, pattern).
#include "platform/dravune/CNameBuilder.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

namespace tessaro {

class ThermoDoc;

// The name of the location's own tag, and the tag as written in patterns.
inline constexpr const char* kProjectTagName = "project";
inline constexpr const char* kProjectTag = "<project>";

class RecordingLocation : public IRefCounterT<CRefCountMultiThreadModel>, public NameTagReplacer
{
public:
    enum Flags : int
    {
        FlagOneSequenceFile = 1, // all frames of a recording in one sequence file, else a file per frame
        FlagCyclesTogether = 2   // the sequence file stays open from one recording cycle to the next
    };

    // From a full path: trailing folder components that hold tags move into the pattern.
    RecordingLocation(const CString& fullPath, int flags);
    RecordingLocation(const CString& folder, const CString& pattern, int flags);
    RecordingLocation(const RecordingLocation& other);
    // From the simple naming form; a base name equal to the current project's name (as written or
    // made a file name) becomes <project>, so the location follows a later change of project.
    RecordingLocation(const CString& folder, const SimplifiedNameBuilderTags& tags, int flags);
    RecordingLocation& operator=(const RecordingLocation&) = delete;

    // Folder, pattern and flags equal (case-sensitive).
    bool IsSame(const RecordingLocation& other) const;
    bool HasFlag(int bits) const { return (m_flags & bits) != 0; }
    int GetFlags() const { return m_flags; }
    void SetOneSequenceFile(bool one);
    // Folder and pattern both non-empty.
    bool IsComplete() const { return !m_folder.IsEmpty() && !m_pattern.IsEmpty(); }

    // The folder as stored and the pattern (the dialogs show the raw pattern).
    const CString& GetRawFolder() const { return m_folder; }
    const CString& GetPattern() const { return m_pattern; }
    // The folder made a correct path name.
    CString GetFolder() const;
    // The folder, a separator when missing, and the pattern: the text stored in settings.
    CString GetPathPattern() const;
    // An example of the names the pattern gives (now, index 1), as a safe sub-path.
    CString GetSampleName() const;
    bool HasTimeTag() const;
    bool HasFrameTagTag() const;

    // The simple naming form of the pattern (a custom pattern keeps <project>).
    void ToSimplifiedTags(SimplifiedNameBuilderTags& tags) const;
    // The pattern without its tags, its non-empty components joined with '/'.
    CString GetPatternWithoutTags() const;
    // The folder, '/', and the pattern without tags made a file name ("record" when that is empty).
    CString GetDefaultFileName() const;

    // The default location: the product's "Clips" folder in the user's documents, the base name
    // with a counter, one sequence file.
    static void MakeDefault(const CString& baseName, CRefcountPtr<RecordingLocation>& location);

    // The current project's name made one safe file name (the value of <project>).
    static CString GetProjectValue();

    const CNameBuilder& GetNameBuilder() const { return m_nameBuilder; }

    // NameTagReplacer: the <project> tag.
    bool GetTagInfo(int index, NameTagInfo& info) const override;
    CString GetTagValue(const CString& name, const NameBuilderData& data) const override;
    CString GetTagRegExp(const CString& name) const override;

private:
    CString m_folder;
    CString m_pattern;
    int m_flags = 0;
    CNameBuilder m_nameBuilder{this};
};

using RecordingLocationPtr = CRefcountPtr<RecordingLocation>;

// True when the location is complete; else false with "Storage location is invalid!" in the
// message when one is asked for.
bool IsRecordingLocationValid(const RecordingLocation* location, CString* message = nullptr);

// True when the document's frames were not opened from a file (live frames or a new document).
bool IsDocumentWithoutSourceFile(const ThermoDoc& document);

} // namespace tessaro
