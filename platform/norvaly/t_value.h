#pragma once
// t_value: a typed value of the image library: a number, the kind of pixel value it is in
// (e_PixelValueType: signal or temperature) and whether it is a difference rather than an
// absolute value. Temperatures are in the internal unit (°C; a difference is in kelvin).
//
// ConvertTo gives the value in the terms of an image's pixel values: unchanged when the image
// shows the same kind; otherwise converted through the image's radiometric model, a difference
// around the image's reflected (ambient) temperature. A value that cannot be converted (no image,
// or a model that gives no value there) stays as it is.
#include "platform/framework/CString.h"

namespace tessaro {

class CThermo;
class IIStream;
class IOStream;

enum e_PixelValueType : int
{
    PixelValueSignal = 0,
    PixelValueTemperature = 1,
};

class t_value
{
public:
    t_value() = default;
    t_value(double value, e_PixelValueType type, bool difference);
    // The type is that of the image's values (temperature without an image).
    t_value(double value, const CThermo* image, bool difference);

    double GetValue() const { return m_value; }
    e_PixelValueType GetType() const { return m_type; }
    bool IsDifference() const { return m_difference; }

    // The kind of value an image shows (temperature without an image).
    static e_PixelValueType TypeOf(const CThermo* image);
    t_value ConvertTo(const CThermo* image) const;
    // Decimals to show: the temperature-unit converter's for temperatures, 0 for signal.
    int Precision() const;

    // The stored form: a block with "value", "type" and "difference". Load throws
    // CFormatException for a type it does not know or a value that is not finite.
    void Save(IOStream& out) const;
    void Load(IIStream& in);

    friend bool operator==(const t_value&, const t_value&) = default;

private:
    double m_value = 0.0;
    e_PixelValueType m_type = PixelValueTemperature;
    bool m_difference = false;
};

} // namespace tessaro
