/*
 * Converts typed pixel values between signal and temperature and stores them as a keyed block.
 * TypeOf sets both the kind of a value built from an image and the target kind in ConvertTo. Save
 * and Load share the key names, so a renamed key must change in both.
 */
#include "platform/norvaly/t_value.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/TempUnitConv.h"

#include <cmath>

namespace tessaro {

t_value::t_value(double value, e_PixelValueType type, bool difference)
    : m_value(value), m_type(type), m_difference(difference)
{}

t_value::t_value(double value, const CThermo* image, bool difference)
    : m_value(value), m_type(TypeOf(image)), m_difference(difference)
{}

e_PixelValueType t_value::TypeOf(const CThermo* image)
{
    return !image || image->IsTemperatureSelected() ? PixelValueTemperature : PixelValueSignal;
}

t_value t_value::ConvertTo(const CThermo* image) const
{
    const e_PixelValueType target = TypeOf(image);
    if (target == m_type || !image)
        return *this;
    double converted = NoValue;
    if (m_difference) {
        // A difference has no level of its own, so it is measured from the ambient temperature:
        // with ambient 20 and a difference of 5, the signal difference is T2I(25) - T2I(20).
        const double ambient = image->GetAmbient();
        if (target == PixelValueSignal) {
            converted = image->T2I(ambient + m_value) - image->T2I(ambient);
        } else {
            const double base = image->T2I(ambient);
            converted = image->I2T(base + m_value) - image->I2T(base);
        }
    } else {
        converted = target == PixelValueSignal ? image->T2I(m_value) : image->I2T(m_value);
    }
    // Callers that need the target kind must check GetType: on failure the value comes back with
    // its old type.
    if (IsNoValue(converted) || !std::isfinite(converted))
        return *this;
    return t_value(converted, target, m_difference);
}

int t_value::Precision() const
{
    return m_type == PixelValueTemperature ? TempUnitConv::Instance().GetPrecision() : 0;
}

void t_value::Save(IOStream& out) const
{
    out.BeginBlock();
    out.WriteDbl("value", m_value);
    out.WriteInt("type", m_type);
    out.WriteBool("difference", m_difference);
    out.EndBlock();
}

void t_value::Load(IIStream& in)
{
    // Read into a temporary so that an exception leaves this object unchanged; absent keys keep
    // the defaults (0, temperature, no difference).
    t_value loaded;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "value") {
            loaded.m_value = in.ReadDbl();
            if (!std::isfinite(loaded.m_value))
                throw CFormatException("The stored value is not a number.");
        } else if (key == "type") {
            const int type = in.ReadInt();
            if (type != PixelValueSignal && type != PixelValueTemperature)
                throw CFormatException(FormatString("Unknown pixel-value type %d.", type));
            loaded.m_type = static_cast<e_PixelValueType>(type);
        } else if (key == "difference") {
            loaded.m_difference = in.ReadBool();
        } else {
            in.SkipValue();
        }
    }
    *this = loaded;
}

} // namespace tessaro
