#include "analysis/AnaObject.h"

namespace tessaro {

AnaObject::~AnaObject() = default;

AnaOrderKey AnaObject::GetOrderKey() const
{
    if (m_kind >= 2 && m_kind <= 6)
        return {AnaFamilyLine, 0};
    if (m_kind >= 8 && m_kind <= 11)
        return {AnaFamilyArea, 0};
    return {m_kind, 0};
}

int GetAnaObjectFamily(const AnaObject* object)
{
    if (!object)
        return 0;
    return object->GetOrderKey().group;
}

bool IsReferenceObject(const AnaObject* object)
{
    return object && object->GetKind() == AnaKindReference;
}

QRect GetAnaObjectBoundingRect(const AnaObject& object)
{
    return object.GetImageRect().normalized();
}

} // namespace tessaro
