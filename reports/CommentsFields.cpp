/*
 * Defines the single Comments field and adds the given note text as its value for one image of a
 * report frame.
 */
#include "reports/CommentsFields.h"

#include "platform/quillet/CReportFieldValueCollection.h"

namespace tessaro {

namespace {

const ReportFieldDefinition kDefinitions[] = {
    {"COMMENTS", ReportFieldIndexFrame, "", "", nullptr, nullptr, "WD0218", "Comments", "WD0218-1",
     "Text comments saved with the image.", "Sample", 10.0},
};

} // namespace

void CommentsFields::Build()
{
    MakeGroup("WD0218", "Comments");
    AddFields(kDefinitions);
}

void CommentsFields::Compile(int framePosition, const CString& noteText,
                             CReportFieldValueCollection& values) const
{
    // The value index is fixed at 0, as an image has one note text; no value is added when the
    // field is not found.
    if (const CReportFieldTraits* field = FindField("COMMENTS"))
        values.AddFieldValue(framePosition, field->GetKey(), 0, field->GetCaption(), noteText);
}

} // namespace tessaro
