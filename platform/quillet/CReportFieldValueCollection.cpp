/*
 * Collects field values in a flat list, identified by position, key and index together. Additions
 * pass through one search-and-replace step, which keeps that identity unique.
 */
#include "platform/quillet/CReportFieldValueCollection.h"

namespace tessaro {

void CReportFieldValueCollection::AddFieldValue(int framePosition, const CString& key, int index,
                                                const CString& caption, const CString& value)
{
    AddFieldValue(framePosition, key, index, CReportFieldValue(caption, value));
}

// Adding "35.0" and then "36.6" under position 0, key "SPT_VAL" and index 2 leaves one entry,
// "36.6", at its first place in the order.
void CReportFieldValueCollection::AddFieldValue(int framePosition, const CString& key, int index,
                                                const CReportFieldValue& value)
{
    for (Entry& entry : m_entries)
        if (entry.framePosition == framePosition && entry.index == index && entry.key == key) {
            entry.value = value;
            return;
        }
    m_entries.push_back({framePosition, key, index, value});
}

void CReportFieldValueCollection::AddFieldValues(const CReportFieldValueCollection& other)
{
    // Its own values would only replace themselves, so the search for every entry is skipped.
    if (&other == this)
        return;
    for (const Entry& entry : other.m_entries)
        AddFieldValue(entry.framePosition, entry.key, entry.index, entry.value);
}

// The pointer leads into the vector: a later addition may move the entries and Clear removes them,
// so it must not be kept across either.
const CReportFieldValue* CReportFieldValueCollection::Find(int framePosition, const CString& key,
                                                           int index) const
{
    for (const Entry& entry : m_entries)
        if (entry.framePosition == framePosition && entry.index == index && entry.key == key)
            return &entry.value;
    return nullptr;
}

} // namespace tessaro
