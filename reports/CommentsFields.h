#pragma once
// CommentsFields: the Comments group of the report fields with its one field, "COMMENTS", the
// text comments kept with the image.
#include "reports/ReportFieldGroupHolder.h"

namespace tessaro {

class CReportFieldValueCollection;

class CommentsFields : public ReportFieldGroupHolder
{
public:
    void Build();
    // "COMMENTS" with the note text, also when it is empty.
    void Compile(int framePosition, const CString& noteText, CReportFieldValueCollection& values) const;
};

} // namespace tessaro
