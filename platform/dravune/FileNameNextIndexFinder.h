#pragma once
// FileNameNextIndexFinder: the index after the highest one that the names in a folder carry.
// The names are matched by a regular expression (CNameBuilder::MakeRegexp) whose capturing group
// holds the index; files and folders count alike.
#include "platform/framework/CString.h"

namespace tessaro {

class FileNameNextIndexFinder
{
public:
    // `mask` is a wildcard that picks the names to look at ("*" for all).
    FileNameNextIndexFinder(const CString& regExp, int indexGroup, const CString& mask);

    // The highest index found plus 1 (at most the largest unsigned value); 1 when no name
    // matches, the folder is missing or the expression has no index group.
    unsigned FindNextIndex(const CString& folder) const;

private:
    CString m_regExp;
    int m_indexGroup;
    CString m_mask;
};

} // namespace tessaro
