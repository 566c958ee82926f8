#pragma once
// CReportFieldValue: one value of a report field for one image: the caption a report shows beside
// it ("3 Emissivity", "L1 Max") and the value text ("0.95", "36.6 °C").
#include "platform/framework/CString.h"

namespace tessaro {

class CReportFieldValue
{
public:
    CReportFieldValue() = default;
    CReportFieldValue(const CString& caption, const CString& value) : m_caption(caption), m_value(value) {}

    const CString& GetCaption() const { return m_caption; }
    const CString& GetValue() const { return m_value; }

    friend bool operator==(const CReportFieldValue&, const CReportFieldValue&) = default;

private:
    CString m_caption;
    CString m_value;
};

} // namespace tessaro
