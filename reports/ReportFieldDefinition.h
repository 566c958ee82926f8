#pragma once
// ReportFieldDefinition: one row of a field table of the program's report field groups, with the
// translated texts given as key and English default, and the field made from it.
#include "platform/quillet/CReportFieldTraits.h"

namespace tessaro {

struct ReportFieldDefinition
{
    const char* key;
    e_ReportFieldIndexType indexType;
    const char* ownerName;
    const char* propertyName;
    const char* groupCaptionKey; // null: no group caption
    const char* groupCaption;
    const char* captionKey;
    const char* caption;
    const char* descriptionKey;
    const char* description;
    const char* sample;
    double weight;

    // The field with the texts translated.
    CReportFieldTraitsPtr Make() const;
};

} // namespace tessaro
