/*
 * Turns one row of a field table into a report field, translating its texts at the time of the
 * call.
 */
#include "reports/ReportFieldDefinition.h"

#include "app/SharedHelpers.h"

namespace tessaro {

CReportFieldTraitsPtr ReportFieldDefinition::Make() const
{
    CReportFieldTraits::Texts texts;
    texts.key = CString(key);
    texts.indexType = indexType;
    texts.ownerName = CString(ownerName);
    texts.propertyName = CString(propertyName);
    // A null key skips the lookup and leaves the group caption as Texts initialises it.
    if (groupCaptionKey)
        texts.groupCaption = TranslateText(groupCaptionKey, groupCaption);
    texts.caption = TranslateText(captionKey, caption);
    texts.description = TranslateText(descriptionKey, description);
    texts.sample = CString(sample);
    texts.weight = weight;
    return CReportFieldTraits::Create(texts);
}

} // namespace tessaro
