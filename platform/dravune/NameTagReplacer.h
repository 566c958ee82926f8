#pragma once
// NameTagReplacer: what a name builder asks about the tags it does not know itself. A program
// adds its own tags (a project name, say) by handing a replacer to its CNameBuilder.
#include "platform/framework/CString.h"

namespace tessaro {

struct NameBuilderData;

// How a tag is listed where users pick tags to insert.
struct NameTagInfo
{
    CString tagText;              // the text to insert, "<name>"
    CString showText;             // the text to show in lists (usually the tag text)
    CString description;          // translated
    bool separatorBefore = false; // a separator line goes before the tag in tag lists
};

class NameTagReplacer
{
public:
    virtual ~NameTagReplacer() = default;

    // The tag of the index (0, 1, ...); false when there is no tag of that index.
    virtual bool GetTagInfo(int index, NameTagInfo& info) const = 0;
    // The text a tag name (without brackets) stands for in a name; empty for unknown names.
    virtual CString GetTagValue(const CString& name, const NameBuilderData& data) const = 0;
    // A regular expression matching what the tag became in a name (its capturing groups are
    // counted); empty for unknown names. A tag is known to the replacer when this is not empty.
    virtual CString GetTagRegExp(const CString& name) const = 0;

protected:
    NameTagReplacer() = default;
    NameTagReplacer(const NameTagReplacer&) = default;
    NameTagReplacer& operator=(const NameTagReplacer&) = default;
};

} // namespace tessaro
