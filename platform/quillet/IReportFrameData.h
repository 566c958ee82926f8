#pragma once
// IReportFrameData: what one report frame (one or more images placed together on a report page)
// hands to the report maker: its pictures (cliparts), the values of the report fields for each of
// its images and the rows of its notations table. Reference counted; user-interface thread only.
#include "platform/dravune/RefCount.h"

class QIODevice;

namespace tessaro {

class CNotationsTableData;
class CReportFieldValueCollection;
class CReportFrameDataImageParams;

class IReportFrameData : public virtual IRefCounterBase
{
public:
    // Probe false: writes the picture (an encoded image file) into the stream and answers whether
    // that succeeded. Probe true: writes nothing (the stream may be null) and answers whether the
    // frame has such a picture. A null stream when not probing throws CReportError(InvalidArg).
    virtual bool RenderClipart(const CReportFrameDataImageParams& params, bool probe, QIODevice* stream) = 0;
    // Adds the field values of every image of the frame (frame position 0 for the first).
    virtual void GetFieldValues(CReportFieldValueCollection& values) = 0;
    // Adds the notations table rows of every image of the frame.
    virtual void GetNotationsTable(CNotationsTableData& table) = 0;
};

using IReportFrameDataPtr = CRefcountPtr<IReportFrameData>;

} // namespace tessaro
