/*
 * Supplies the shared frame of a filter, while derived classes supply the parameters and the
 * arithmetic. Save and Load wrap the parameter hooks in a stream block, and Apply routes a run to
 * the operation for the whole image or for the object's family. The two image operations call each
 * other by default, so a derived class must override at least one of them or a run recurses
 * without end.
 */
#include "filters/AnaFilter.h"

#include "app/SystemLog.h"
#include "filters/AnaFilterObject.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

CString AnaFilter::ClassInfo::GetKey() const
{
    CString key;
    GetKey(key);
    return key;
}

CRefcountPtr<AnaFilter> AnaFilter::ClassInfo::CreateFromCommand(QWidget*, const QRect*, FilterOutsideAccess*,
                                                                int) const
{
    // A class without commands of its own keeps this default and matches no command id.
    return nullptr;
}

CRefcountPtr<AnaFilter> AnaFilter::ClassInfo::CreateForImage(QWidget* parent, const QRect* placement,
                                                             CThermo*, FilterOutsideAccess* access) const
{
    return Create(parent, placement, access);
}

AnaFilter::AnaFilter(const ClassInfo& classInfo) : m_classInfo(&classInfo) {}

AnaFilter::~AnaFilter() = default;

CString AnaFilter::GetName() const
{
    CString name;
    GetName(name);
    return name;
}

void AnaFilter::Save(IOStream& out) const
{
    out.BeginBlock();
    SaveParameters(out);
    out.EndBlock();
}

// If reading throws, neither the notification nor EndLoad happens, so a derived class must not
// count on EndLoad to follow each BeginLoad.
void AnaFilter::Load(IIStream& in)
{
    in.EnterBlock();
    BeginLoad();
    CString key;
    while (in.ReadKey(key)) {
        if (!LoadParameter(in, key))
            in.SkipValue();
    }
    NotifyChanged();
    EndLoad();
}

void AnaFilter::Apply(AnaFilterObject* object, PixelValue* working, PixelValue* result, int width, int height,
                      FilterApplyContext& context)
{
    if (!object) {
        ApplyToImage(working, result, width, height, context);
        return;
    }
    switch (object->GetAnaObjectFamily()) {
    case AnaFilterObject::FamilySpot:
        ApplyToSpot(*object, working, result, width, height, context);
        break;
    case AnaFilterObject::FamilyArea:
        ApplyToArea(*object, working, result, width, height, context);
        break;
    case AnaFilterObject::FamilyLine:
        ApplyToLine(*object, working, result, width, height, context);
        break;
    default:
        break; // rulers, labels, drawings: not filtered
    }
}

void AnaFilter::ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                             FilterApplyContext& context)
{
    // Write-back is requested because callers of this operation expect the output in both arrays.
    // The step's answer can be ignored: if it changed nothing, both arrays still hold the input.
    ApplyImageStep(working, result, true, width, height, context);
}

AnaFilter::ImageStep AnaFilter::ApplyImageStep(PixelValue* working, PixelValue* output, bool, int width,
                                               int height, FilterApplyContext& context)
{
    ApplyToImage(working, output, width, height, context);
    // Both is answered even if the values did not change, since ApplyToImage does not report that.
    return ImageStep::Both;
}

void AnaFilter::NotifyChanged()
{
    m_events.NotifySinks(&AnaFilterEventSink::OnFilterChanged, *this);
}

void ReportFilterError(const AnaFilter& filter, const CString& message)
{
    SystemLog::Instance().Error(filter.GetName() + ":\n" + message, CDateTime::GetUTCSystemTime());
}

} // namespace tessaro
