#pragma once
// CNotationsTableData: the rows of the notations table of a report frame: for each image (by its
// frame position, 0 for the first image of the report frame) the notations' names and texts, in
// the order they were added.
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

class CNotationsTableData
{
public:
    struct Row
    {
        int framePosition = 0;
        CString name;
        CString value;
        friend bool operator==(const Row&, const Row&) = default;
    };

    void Add(int framePosition, const CString& name, const CString& value)
    {
        m_rows.push_back({framePosition, name, value});
    }
    const std::vector<Row>& GetRows() const { return m_rows; }
    bool IsEmpty() const { return m_rows.empty(); }

private:
    std::vector<Row> m_rows;
};

} // namespace tessaro
