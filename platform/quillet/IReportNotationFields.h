#pragma once
// IReportNotationFields: the notation library's part in report fields. The program hands it the
// notations of an image (in the notation library's text form) and it adds the values of the
// notation fields, or the rows of the notations table, under the image's frame position. Either
// call throws CException when the notations cannot be read; the caller then leaves the image
// without notation values.
#include "platform/framework/CString.h"

namespace tessaro {

class CNotationsTableData;
class CReportFieldValueCollection;

class IReportNotationFields
{
public:
    virtual ~IReportNotationFields() = default;
    virtual void CompileFieldValues(int framePosition, const CString& notations,
                                    CReportFieldValueCollection& values) = 0;
    virtual void CompileNotationsTableData(int framePosition, const CString& notations,
                                           CNotationsTableData& table) = 0;
};

} // namespace tessaro
