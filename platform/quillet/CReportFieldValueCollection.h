#pragma once
// CReportFieldValueCollection: the field values of the images of a report frame. Each value is
// kept under the image's frame position (0 for the first image of the report frame), the field's
// key and an index (0 for frame fields; the object, spot or pair number for object fields), in
// the order the values were added. A value added again under the same position, key and index
// replaces the earlier one in its place.
#include "platform/framework/CString.h"
#include "platform/quillet/CReportFieldValue.h"

#include <vector>

namespace tessaro {

class CReportFieldValueCollection
{
public:
    struct Entry
    {
        int framePosition = 0;
        CString key;
        int index = 0;
        CReportFieldValue value;
    };

    void AddFieldValue(int framePosition, const CString& key, int index, const CString& caption,
                       const CString& value);
    void AddFieldValue(int framePosition, const CString& key, int index, const CReportFieldValue& value);
    // Adds every value of the other collection, in its order.
    void AddFieldValues(const CReportFieldValueCollection& other);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }
    // The value under position, key and index, or null.
    const CReportFieldValue* Find(int framePosition, const CString& key, int index) const;

private:
    std::vector<Entry> m_entries;
};

} // namespace tessaro
