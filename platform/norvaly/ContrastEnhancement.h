#pragma once
// ContrastEnhancement: how a palette scale spreads the colours over the values of an image: not
// at all (0, a linear ramp over the range), or by one of the equalisation methods. A method with
// a parameter (the plateau limit of method 3) carries it as a fraction 0 .. 1.
// Method numbers are stored (settings, collections); their text forms (ToString/FromString) are
// the stored form, ToDisplayString the text shown to users.
#include "platform/framework/CString.h"

namespace tessaro {

class ContrastEnhancement
{
public:
    enum Method : int
    {
        methodNone = 0,
        methodHistogram = 1,
        methodAdaptive = 2,
        methodPlateau = 3,
    };
    static constexpr int MethodCount = 4;
    static constexpr double DefaultParameter = 0.5;

    ContrastEnhancement() = default;
    // A method outside 0 .. MethodCount - 1 is taken as none; the parameter is clamped to 0 .. 1.
    explicit ContrastEnhancement(int method, double parameter = DefaultParameter);

    int GetMethod() const { return m_method; }
    double GetParameter() const { return m_parameter; }
    bool IsEnabled() const { return m_method != methodNone; }

    // The stored text of a method ("None", "Histogram", "Adaptive", "Plateau").
    static CString ToString(int method);
    // The method of a stored text (compared without regard to case); false and none for a text
    // that names no method. The empty text is none.
    static bool FromString(const CString& text, double parameter, ContrastEnhancement& out);
    static CString ToDisplayString(int method);
    // Whether the method is offered to users, and whether it takes a parameter.
    static bool IsVisible(int method);
    static bool IsWithParameter(int method);

    friend bool operator==(const ContrastEnhancement&, const ContrastEnhancement&) = default;

private:
    int m_method = methodNone;
    double m_parameter = DefaultParameter;
};

} // namespace tessaro
