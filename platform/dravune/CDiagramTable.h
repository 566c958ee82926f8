#pragma once
// CDiagramTable: the details table beside a diagram. For every source in list order it lists the
// source's header rows (GetTableRow with header set) and value rows (with their colour swatch),
// then the lines of every cursor (GetInfoString). It draws itself into the rectangle the styler
// gives it and serves as the row model for item views and exports.
#include "platform/dravune/DiagramInterfaces.h"

#include <QRect>

#include <vector>

class QPainter;

namespace tessaro {

class CDiagram;

struct DiagramTableRow
{
    enum Kind
    {
        Header,    // a line describing a source (no colour)
        Value,     // a value with its colour
        CursorRow, // a cursor line with its colour
        Separator, // space between groups
    };
    Kind kind = Header;
    CString name;
    CString value;
    ColorRef colour = 0;
    friend bool operator==(const DiagramTableRow&, const DiagramTableRow&) = default;
};

class CDiagramTable
{
public:
    // The diagram is kept, not owned.
    explicit CDiagramTable(CDiagram& diagram);
    virtual ~CDiagramTable() = default;
    CDiagramTable(const CDiagramTable&) = delete;
    CDiagramTable& operator=(const CDiagramTable&) = delete;

    // Reads the rows again from the diagram's sources and cursors.
    virtual void Update();
    const std::vector<DiagramTableRow>& GetRows() const { return m_rows; }
    // The width the table wants at the diagram colorer's resolution (its widest row, within
    // limits).
    virtual int GetPreferredWidth() const;
    void SetRect(const QRect& rect) { m_rect = rect; }
    const QRect& GetRect() const { return m_rect; }
    virtual void Paint(QPainter& painter, const QRect& clip);
    CDiagram& GetDiagram() const { return m_diagram; }

private:
    CDiagram& m_diagram;
    QRect m_rect;
    std::vector<DiagramTableRow> m_rows;
};

} // namespace tessaro
