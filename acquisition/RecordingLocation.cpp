/*
 * Splits a storage path into a folder and a tagged file-name pattern and derives from them the
 * texts used for settings, display and default names. The constructors fix both parts; later calls
 * compute their results on demand and cache nothing. Each object passes itself to its own name
 * builder as the replacer for <project>, while the conversions to simple tags and plain names
 * insert the project's value as text first.
 */
#include "acquisition/RecordingLocation.h"

#include "app/CompanionPrograms.h"
#include "app/ProductInfo.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/PathNameHelpers.h"

#include <string>

namespace tessaro {

namespace {

// The pattern with every <project> replaced by the project's value.
CString WithProjectValue(const CString& pattern)
{
    CString text = pattern;
    text.Replace(kProjectTag, RecordingLocation::GetProjectValue());
    return text;
}

} // namespace

// The walk goes from the last folder component towards the root. "D:/rec/<date>/<hour>/img" gives
// folder "D:/rec" and pattern "<date>/<hour>/img", but "D:/rec/<date>/run/img" stops at "run", so
// <date> stays in the folder.
RecordingLocation::RecordingLocation(const CString& fullPath, int flags) : m_flags(flags)
{
    CString folder;
    SplitPath(fullPath, folder, m_pattern);
    // Trailing folder components with tags belong to the pattern; the first one without a tag
    // (from the end) ends the folder.
    while (!folder.IsEmpty()) {
        CString parent, component;
        SplitPath(folder, parent, component);
        if (component.Find('<') < 0)
            break;
        m_pattern = component + "/" + m_pattern;
        folder = parent;
        // Without this the folder of "/<date>/img" would end up empty and IsComplete would refuse
        // the location.
        if (parent.IsEmpty() && fullPath.GetLength() > 0 && IsPathSeparator(fullPath[0]))
            folder = "/"; // the tagged component lay in the root folder
    }
    m_folder = folder;
}

RecordingLocation::RecordingLocation(const CString& folder, const CString& pattern, int flags)
    : m_folder(folder), m_pattern(pattern), m_flags(flags)
{}

// m_nameBuilder is not copied: its default initialiser builds a new one on this object, so that it
// does not depend on the other location's lifetime.
RecordingLocation::RecordingLocation(const RecordingLocation& other)
    : IRefCounterT(other), NameTagReplacer(other), m_folder(other.m_folder), m_pattern(other.m_pattern),
      m_flags(other.m_flags)
{}

RecordingLocation::RecordingLocation(const CString& folder, const SimplifiedNameBuilderTags& tags, int flags)
    : m_folder(folder), m_flags(flags)
{
    SimplifiedNameBuilderTags named = tags;
    const CString projectName = Project::Instance().GetName();
    // The empty test keeps an empty base name from matching a project without a name, which would
    // put the tag into the pattern.
    if (!named.baseName.IsEmpty() &&
        (named.baseName == projectName || named.baseName == MakeCorrectFileName(projectName)))
        named.baseName = kProjectTag;
    m_pattern = CNameBuilder::MakeNameWithTags(named);
}

bool RecordingLocation::IsSame(const RecordingLocation& other) const
{
    return m_folder == other.m_folder && m_pattern == other.m_pattern && m_flags == other.m_flags;
}

void RecordingLocation::SetOneSequenceFile(bool one)
{
    if (one)
        m_flags |= FlagOneSequenceFile;
    else
        m_flags &= ~FlagOneSequenceFile;
}

CString RecordingLocation::GetFolder() const
{
    return MakeCorrectPathName(m_folder);
}

CString RecordingLocation::GetPathPattern() const
{
    return AddSlash(m_folder) + m_pattern;
}

CString RecordingLocation::GetSampleName() const
{
    return MakeCorrectSubPathName(m_nameBuilder.MakeSampleName(m_pattern, CDateTime::GetLocalSystemTime()));
}

bool RecordingLocation::HasTimeTag() const
{
    return m_nameBuilder.TestTags(m_pattern, &CNameBuilder::IsTimeTag);
}

bool RecordingLocation::HasFrameTagTag() const
{
    return m_nameBuilder.TestTags(m_pattern, &CNameBuilder::IsFrameTagTag);
}

void RecordingLocation::ToSimplifiedTags(SimplifiedNameBuilderTags& tags) const
{
    // With the value inserted first, a pattern with <project> can still come out in a simple
    // style. The value is the MakeCorrectFileName form that the constructor from simple tags
    // compares with, so a base name equal to it becomes <project> again there.
    tags = CNameBuilder::ConvertToSimplifiedTags(WithProjectValue(m_pattern));
    if (tags.style == SimplifiedNameBuilderTags::StyleCustom)
        tags = CNameBuilder::ConvertToSimplifiedTags(m_pattern);
}

CString RecordingLocation::GetPatternWithoutTags() const
{
    const std::string cleared = m_nameBuilder.ClearTags(WithProjectValue(m_pattern)).str();
    std::string result;
    std::size_t start = 0;
    // "Kiln//run\" adds "Kiln", skips the empty part and adds "run", giving "Kiln/run". After the
    // trailing separator start equals the size, so one more pass adds nothing and moves start past
    // the end.
    while (start <= cleared.size()) {
        std::size_t end = cleared.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = cleared.size();
        if (end > start) {
            if (!result.empty())
                result += '/';
            result += cleared.substr(start, end - start);
        }
        start = end + 1;
    }
    return CString(std::move(result));
}

CString RecordingLocation::GetDefaultFileName() const
{
    CString name = MakeCorrectFileName(GetPatternWithoutTags());
    if (name.IsEmpty())
        name = m_pattern.Find(kProjectTag) >= 0 ? GetProjectValue() : TranslateText("TA001788", "record");
    return GetFolder() + "/" + name;
}

void RecordingLocation::MakeDefault(const CString& baseName, CRefcountPtr<RecordingLocation>& location)
{
    const CString folder = GetMyDocumentsFolder(GetProductNameWithoutCompany(GetProductInfo()) + " " +
                                                TranslateText("TA001915", "Clips"));
    SimplifiedNameBuilderTags tags;
    tags.baseName = baseName;
    tags.counterDigits = 0;
    location = CRefcountPtr<RecordingLocation>(new RecordingLocation(folder, tags, FlagOneSequenceFile));
}

// Every use of the tag's value in this class comes through here, so names, patterns and regular
// expressions agree. The project is asked on each call, so a renamed project shows at once.
CString RecordingLocation::GetProjectValue()
{
    return MakeCorrectFileName(Project::Instance().GetName());
}

bool RecordingLocation::GetTagInfo(int index, NameTagInfo& info) const
{
    if (index != 0)
        return false;
    info.tagText = kProjectTag;
    info.showText = kProjectTag;
    info.description = TranslateText("TA001782A", "Project name");
    info.separatorBefore = true;
    return true;
}

CString RecordingLocation::GetTagValue(const CString& name, const NameBuilderData&) const
{
    return name == kProjectTagName ? GetProjectValue() : CString();
}

CString RecordingLocation::GetTagRegExp(const CString& name) const
{
    // Only the value goes through RegExScreen; the brackets around it must stay unescaped to form
    // a group.
    return name == kProjectTagName ? "(" + RegExScreen(GetProjectValue()) + ")" : CString();
}

bool IsRecordingLocationValid(const RecordingLocation* location, CString* message)
{
    // A null location counts as invalid. Only empty parts are detected, not a folder that does not
    // exist.
    if (location && location->IsComplete())
        return true;
    if (message)
        *message = TranslateText("SD078", "Storage location is invalid!");
    return false;
}

bool IsDocumentWithoutSourceFile(const ThermoDoc& document)
{
    return document.GetImageSequence().IsFromSourceFile() == 0;
}

} // namespace tessaro
