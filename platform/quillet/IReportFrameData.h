#pragma once
// IReportFrameData: what one report frame (one or more images placed together on a report page)
// hands to the report maker: the values of the report fields for each of its images and the rows
// of its notations table.
namespace tessaro {

class CNotationsTableData;
class CReportFieldValueCollection;

class IReportFrameData
{
public:
    virtual ~IReportFrameData() = default;
    // Adds the field values of every image of the frame (frame position 0 for the first).
    virtual void GetFieldValues(CReportFieldValueCollection& values) = 0;
    // Adds the notations table rows of every image of the frame.
    virtual void GetNotationsTable(CNotationsTableData& table) = 0;
};

} // namespace tessaro
