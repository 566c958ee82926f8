#include "analysis/AnaObject.h"

#include <algorithm>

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
    // The stored corners may come in any order; both stay inside the result. (QRect::normalized
    // would move reversed corners inwards by one pixel.)
    const QRect rect = object.GetImageRect();
    if (rect.isNull())
        return QRect();
    return QRect(QPoint(std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom())),
                 QPoint(std::max(rect.left(), rect.right()), std::max(rect.top(), rect.bottom())));
}

} // namespace tessaro
