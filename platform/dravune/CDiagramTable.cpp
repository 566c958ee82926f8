/*
 * Builds a flat list of rows from a diagram's sources and cursors, measures it and draws it.
 * Update has to run before the other steps, because both GetPreferredWidth and Paint work on the
 * rows it stored and do not read the sources themselves. Separators stand only between groups that
 * have rows, never at the start or the end. Measuring and drawing use the same font, gap and
 * swatch sizes, so a change to one must be matched in the other.
 */
#include "platform/dravune/CDiagramTable.h"

#include "platform/dravune/CDiagram.h"
#include "platform/dravune/CDiagramColorer.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace tessaro {

namespace {

// A source or cursor that never ends its rows is read up to this many.
constexpr int MaxRowsPerOwner = 200;

} // namespace

CDiagramTable::CDiagramTable(CDiagram& diagram) : m_diagram(diagram) {}

void CDiagramTable::Update()
{
    m_rows.clear();
    if (IDiagramDataSourceList* list = m_diagram.GetDataSourceList()) {
        // Sources that describe one whole (the curves of one trend) answer the same rows: their
        // section is shown once.
        std::vector<std::vector<DiagramTableRow>> sections;
        for (IDiagramDataSource* source : list->GetSourcesList()) {
            if (!source)
                continue;
            std::vector<DiagramTableRow> section;
            // Header rows are read first, then value rows, each pass counting from row 0. The
            // limit applies to each pass, so one source can give up to 200 of both.
            for (bool header : {true, false}) {
                for (int row = 0; row < MaxRowsPerOwner; ++row) {
                    DiagramTableRow entry;
                    entry.kind = header ? DiagramTableRow::Header : DiagramTableRow::Value;
                    if (!source->GetTableRow(row, entry.name, entry.value, entry.colour, header))
                        break;
                    section.push_back(std::move(entry));
                }
            }
            // Sections are equal only when all their rows match in kind, name, value and colour. A
            // source without rows is skipped here too, which avoids a separator with nothing above
            // it.
            if (section.empty() || std::find(sections.begin(), sections.end(), section) != sections.end())
                continue;
            m_rows.insert(m_rows.end(), section.begin(), section.end());
            m_rows.push_back({DiagramTableRow::Separator, CString(), CString(), 0});
            sections.push_back(std::move(section));
        }
    }
    for (IDiagramCursor* cursor : m_diagram.GetCursors()) {
        const std::size_t before = m_rows.size();
        for (int row = 0; row < MaxRowsPerOwner; ++row) {
            DiagramTableRow entry;
            entry.kind = DiagramTableRow::CursorRow;
            entry.colour = 0;
            if (!cursor->GetInfoString(row, entry.name, entry.value, entry.colour))
                break;
            m_rows.push_back(std::move(entry));
        }
        // A cursor that answers no rows, as CDiagramCursor does by default, adds no separator.
        if (m_rows.size() != before)
            m_rows.push_back({DiagramTableRow::Separator, CString(), CString(), 0});
    }
    // Each group ends with one separator, so removing a single row is enough to clear the end of
    // the list.
    if (!m_rows.empty() && m_rows.back().kind == DiagramTableRow::Separator)
        m_rows.pop_back();
}

int CDiagramTable::GetPreferredWidth() const
{
    const IDiagramColorer* colorer = m_diagram.GetColorer();
    if (!colorer)
        return 0;
    const QFontMetrics metrics(colorer->GetFont());
    const int gap = colorer->Scale(4);
    const int swatch = colorer->Scale(8);
    int widest = 0;
    for (const DiagramTableRow& row : m_rows) {
        // With a gap of 4 and a swatch of 8, a name 50 wide and a value 30 wide need 8 + 12 + 50 +
        // 4 + 30 = 104.
        const int width = swatch + 3 * gap + metrics.horizontalAdvance(row.name.toQString()) + gap +
                          metrics.horizontalAdvance(row.value.toQString());
        widest = std::max(widest, width);
    }
    // The extra gap is the right margin, making the 104 above 108. An empty table still asks for
    // Scale(90), and long texts stop at Scale(240).
    return std::clamp(widest + gap, colorer->Scale(90), colorer->Scale(240));
}

void CDiagramTable::Paint(QPainter& painter, const QRect& clip)
{
    const IDiagramColorer* colorer = m_diagram.GetColorer();
    if (!colorer || m_rect.isEmpty())
        return;
    painter.save();
    // A null clip means the whole table. Intersecting keeps a clip the painter already has in
    // force.
    painter.setClipRect(clip.isNull() ? m_rect : (clip & m_rect), Qt::IntersectClip);
    painter.fillRect(m_rect, colorer->GetColor(DiagramColorRole::TableBackground));
    painter.setPen(colorer->GetColor(DiagramColorRole::TableGrid));
    painter.drawLine(m_rect.topLeft(), m_rect.bottomLeft());
    painter.setFont(colorer->GetFont());
    const QFontMetrics metrics(painter.font());
    const int gap = colorer->Scale(4);
    const int swatch = colorer->Scale(8);
    const int line = metrics.height();
    int y = m_rect.top() + gap;
    for (const DiagramTableRow& row : m_rows) {
        // Only rows that fit completely are drawn; the rest are left out, as the table does not
        // scroll.
        if (y + line > m_rect.bottom())
            break;
        if (row.kind == DiagramTableRow::Separator) {
            painter.setPen(colorer->GetColor(DiagramColorRole::TableGrid));
            // The rule sits a quarter of a line down in a space half a line high: with a line of
            // 16 it is drawn at y + 4 and the next row starts at y + 8.
            painter.drawLine(m_rect.left() + gap, y + line / 4, m_rect.right() - gap, y + line / 4);
            y += line / 2;
            continue;
        }
        // Name and value share this rectangle, aligned to opposite sides. Its width leaves one gap
        // free at the right edge.
        const QRect textRect(m_rect.left() + 2 * gap + swatch, y, m_rect.width() - 3 * gap - swatch, line);
        if (row.kind != DiagramTableRow::Header)
            painter.fillRect(QRect(m_rect.left() + gap, y + (line - swatch) / 2, swatch, swatch),
                             ColorRefToQColor(row.colour));
        // Set for each row, because a separator leaves the pen in the grid colour.
        painter.setPen(colorer->GetColor(DiagramColorRole::TableText));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, row.name.toQString());
        painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, row.value.toQString());
        y += line;
    }
    painter.restore();
}

} // namespace tessaro
