#pragma once
// CNameBuilder: turns a file-name pattern with tags into names, and names back into indices.
//
// A tag is a name in angle brackets. The builder's own tags:
//   <date>       the date of the data's time, YYYY-MM-DD
//   <hour>       its hour, HH
//   <time>       its time of day, HH-MM-SS
//   <counter>    the data's index plus its counter, as many digits as it takes
//   <counter:N>  the same with at least N digits (N from 1 to 16), zeros in front
//   <frametag>   the data's text (a frame's tag), made one safe file name
// Tags the builder does not know go to its replacer (NameTagReplacer), whose values are made one
// safe file name as well; tags that neither knows stay in the name as written. Tag names are
// compared exactly (lower case).
//
// Distinguishing names: the data's counter (how often a recording name came out the same, or the
// number of a frame file in its recording) shows in the counter tag of the file name. A file name
// without counter tag, or one cut at the 255-byte limit, gets "_" and the counter appended
// instead: a recording name when the counter is above 0, a frame-file name always, in six digits
// or more.
//
// The simple naming form (SimplifiedNameBuilderTags) that the location dialogs edit is a base name
// followed, joined by "_", by "<frametag>" when asked for, then the style's tags: counter; date and
// counter; date, hour and counter; date and time. Counter digits: -1 no counter (style 0 only), 0
// "<counter>", N "<counter:N>". Any other pattern is the custom style, kept as written.
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/NameTagReplacer.h"
#include "platform/framework/CString.h"

#include <functional>

namespace tessaro {

// What one name is built from.
struct NameBuilderData
{
    CDateTime time;       // local time of the frame
    int perFrame = 0;     // 1: the name of one frame file inside a recording
    unsigned counter = 0; // repeat count of a recording name, or frame count of a frame file
    unsigned index = 1;   // file index, or frame index of a frame file
    CString text;         // the frame's tag
};

// The simple naming form.
struct SimplifiedNameBuilderTags
{
    enum Style : int
    {
        StyleCounter = 0,
        StyleDateCounter = 1,
        StyleDateHourCounter = 2,
        StyleDateTime = 3,
        StyleCustom = 4
    };
    CString baseName;
    int style = StyleCounter;
    int counterDigits = 0;
    bool frameTag = false;

    friend bool operator==(const SimplifiedNameBuilderTags&, const SimplifiedNameBuilderTags&) = default;
};

class CNameBuilder
{
public:
    static constexpr int kMaxCounterDigits = 16;

    // The replacer is not owned; it must outlive the builder (or be replaced first).
    explicit CNameBuilder(const NameTagReplacer* replacer = nullptr) : m_replacer(replacer) {}
    void SetReplacer(const NameTagReplacer* replacer) { m_replacer = replacer; }

    // The name the pattern gives for the data (see the header comment). Separators are kept.
    CString MakeName(const CString& pattern, const NameBuilderData& data) const;
    // The name made a relative sub-path of safe components (MakeCorrectSubPathName): below a
    // folder, it never leaves that folder.
    CString MakeSubPathName(const CString& pattern, const NameBuilderData& data) const;
    // The name of the pattern's file-name part (after its last separator) made one safe file name.
    CString MakeFileName(const CString& pattern, const NameBuilderData& data) const;
    // An example name for the pattern at the given time: index 1, no counter, a sample frame tag.
    CString MakeSampleName(const CString& pattern, CDateTime time) const;

    // A regular expression that matches the names (any extension) that the file-name pattern
    // gives, and the number of its capturing group holding the index (the first counter tag).
    // False, with group 0, when the pattern has no counter tag.
    bool MakeRegexp(const CString& fileNamePattern, CString& regExp, int& indexGroup) const;

    // The tags offered for insertion: the builder's own, then the replacer's.
    int GetTagCount() const;
    bool GetTagInfo(int index, NameTagInfo& info) const;

    // True when a tag of the pattern (by its name without brackets) satisfies the predicate.
    bool TestTags(const CString& pattern, const std::function<bool(const CString& tagName)>& predicate) const;
    static bool IsTimeTag(const CString& tagName);
    static bool IsFrameTagTag(const CString& tagName);

    // The pattern without the tags the builder or its replacer know (each with a "_" directly in
    // front of it); blanks and "_" at both ends of every path component are removed.
    CString ClearTags(const CString& pattern) const;

    // The simple form of the pattern, or the custom style with the pattern as base name.
    static SimplifiedNameBuilderTags ConvertToSimplifiedTags(const CString& pattern);
    // The pattern of the simple form.
    static CString MakeNameWithTags(const SimplifiedNameBuilderTags& tags);
    // True when the file-name part of the pattern gives a new name for every index or second
    // (it holds a counter or the time of day).
    static bool IsUnique(const CString& pattern);

private:
    // The name with its tags replaced, without the distinguishing suffix.
    CString MakeTaggedName(const CString& pattern, const NameBuilderData& data) const;
    static CString DistinguishingSuffix(const CString& pattern, const NameBuilderData& data,
                                        int lastComponentBytes);
    static CString AppendSuffix(const CString& pattern, const NameBuilderData& data, const CString& safePath);
    bool IsKnownByReplacer(const CString& tagName) const;

    const NameTagReplacer* m_replacer = nullptr;
};

} // namespace tessaro
