/*
 * Stores an analysis object's chart options as a named attachment and looks them up again. Saving
 * and loading use the same three keys, and GetChartData relies on the factory registered here
 * under the attachment's name.
 */
#include "diagrams/CPeChartData.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

namespace {
const IPersistentImpl<CPeChart::ChartData, AnaObjectAttachment>::Factory
    s_chartDataFactory(CPeChart::ChartData::FactoryName);
} // namespace

void CPeChart::ChartData::SaveImpl(IOStream& out) const
{
    out.WriteInt("bound_type", bound_type);
    out.WriteBool("show_details", show_details);
    out.WriteBool("temperature_colors", temperature_colors);
}

void CPeChart::ChartData::BeforeLoadImpl(IIStream&)
{
    // The defaults are set first, so a key absent from the stream leaves its default and not an
    // earlier value.
    bound_type = DiagramBoundAutoScale;
    show_details = false;
    temperature_colors = true;
}

bool CPeChart::ChartData::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "bound_type") {
        // Outside input: only the two bound types exist; anything else reads as the default.
        const int value = in.ReadInt();
        bound_type = value == DiagramBoundImageScale ? DiagramBoundImageScale : DiagramBoundAutoScale;
    } else if (key == "show_details") {
        show_details = in.ReadBool();
    } else if (key == "temperature_colors") {
        temperature_colors = in.ReadBool();
    } else {
        // Tells the caller that the key is not one of this class's own.
        return false;
    }
    return true;
}

CPeChart::ChartData* GetChartData(AnaObject* object, bool create)
{
    if (!object)
        return nullptr;
    if (auto* data =
            dynamic_cast<CPeChart::ChartData*>(object->FindAttachment(CPeChart::ChartData::FactoryName)))
        return data;
    if (!create)
        return nullptr;
    PersistentPtr<AnaObjectAttachment> created(
        new CPeChart::ChartData(),
        PersistentDeleter(IPersistentFactory::Find(CPeChart::ChartData::FactoryName)));
    // The raw pointer is taken before the move, which leaves `created` empty; the object owns the
    // attachment from then on.
    auto* data = static_cast<CPeChart::ChartData*>(created.get());
    object->SetAttachment(std::move(created));
    return data;
}

} // namespace tessaro
