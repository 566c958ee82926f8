/*
 * Splits one client rectangle between a diagram and its table, and collects the areas to repaint
 * in m_dirty until UpdateWindow hands them over. Changes to the rectangle or the table's
 * visibility go through Layout, while data changes mark the diagram and are read at once or in the
 * next Paint. Render reuses the same layout and paint path at another size and resolution. It
 * leaves that temporary state in place, so the caller has to finish with Recover.
 */
#include "platform/dravune/CDiagramStyler.h"

#include "platform/dravune/CDiagram.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/CDiagramTable.h"

#include <QPainter>

#include <algorithm>

namespace tessaro {

CDiagramStyler::CDiagramStyler(CDiagram& diagram, CDiagramTable& table) : m_diagram(diagram), m_table(table)
{}

void CDiagramStyler::SetClientRect(const QRect& rect)
{
    if (rect == m_client)
        return;
    m_client = rect;
    Layout();
    m_dirty |= m_client;
}

void CDiagramStyler::SetShowTable(bool show)
{
    if (show == m_showTable)
        return;
    m_showTable = show;
    Layout();
    m_dirty |= m_client;
}

void CDiagramStyler::Layout()
{
    // Without a client rectangle there is nowhere to put the diagram: its field stays as it is,
    // as a window that shares the diagram laid it out.
    if (m_client.isEmpty()) {
        m_table.SetRect(QRect());
        return;
    }
    if (!m_showTable) {
        m_table.SetRect(QRect());
        m_diagram.SetField(m_client);
        return;
    }
    // The rows must be current before the preferred width is asked for, since the width is
    // measured from them.
    m_table.Update();
    // The table gets at most half the client: in a width of 300, a preferred 180 becomes 150 and
    // the diagram keeps the other 150.
    const int width = std::min(m_table.GetPreferredWidth(), m_client.width() / 2);
    m_table.SetRect(QRect(m_client.right() - width + 1, m_client.top(), width, m_client.height()));
    m_diagram.SetField(QRect(m_client.left(), m_client.top(), m_client.width() - width, m_client.height()));
}

void CDiagramStyler::UpdateLazyDataNow()
{
    m_diagram.UpdateLazyDataNow();
    const int before = m_table.GetRect().width();
    m_table.Update();
    // Fresh data can change the widest row. The test repeats Layout's width formula, so the layout
    // is redone only when the result would differ, and the diagram is then updated again for its
    // new field.
    if (m_showTable && std::min(m_table.GetPreferredWidth(), m_client.width() / 2) != before) {
        Layout();
        m_diagram.UpdateLazyDataNow();
    }
}

void CDiagramStyler::Paint(QPainter& painter, const QRect& clip)
{
    if (m_diagram.IsLazyDataStale())
        UpdateLazyDataNow();
    else
        m_table.Update(); // cursor lines follow the cursors
    m_diagram.Paint(painter, clip);
    if (m_showTable)
        m_table.Paint(painter, clip);
}

void CDiagramStyler::OnDataSourceChange(int code, bool immediate)
{
    if (code == DiagramChangeNone)
        return;
    m_diagram.OnDataSourceChange(code);
    // A source being removed is not read again before it has left the list.
    if (immediate && code != DiagramChangeRemoval)
        UpdateLazyDataNow();
    m_dirty |= m_client;
}

void CDiagramStyler::OnCursorChange(IDiagramCursor* cursor, bool after)
{
    // Paint rectangles depend on the axis, so stale data is brought up to date before they are
    // asked for.
    if (m_diagram.IsLazyDataStale())
        m_diagram.UpdateLazyDataNow();
    if (cursor) {
        m_dirty |= cursor->GetPaintRect() & m_client;
    } else {
        for (IDiagramCursor* each : m_diagram.GetCursors())
            m_dirty |= each->GetPaintRect() & m_client;
    }
    if (m_showTable)
        m_dirty |= m_table.GetRect();
}

void CDiagramStyler::UpdateWindow(IDiagramPaintTarget* window, int mode)
{
    if (!window || m_dirty.isEmpty())
        return;
    window->InvalidateDiagramRect(m_dirty);
    // Cleared before the immediate repaint, so that areas marked during that paint are kept for
    // the next call.
    m_dirty = QRect();
    if (mode == 1)
        window->RepaintDiagramNow();
}

IDiagramCursor* CDiagramStyler::GetCursorAtPoint(const QPoint& point, QCursor* shape)
{
    return m_diagram.GetCursorAtPoint(point, shape);
}

DiagramHit CDiagramStyler::HitTest(const QPoint& point)
{
    return m_diagram.HitTest(point);
}

void CDiagramStyler::Render(QPainter& painter, const QRect& target, const DpiSource& dpi)
{
    IDiagramColorer* colorer = m_diagram.GetColorer();
    if (!colorer || target.isEmpty())
        return;
    // Only the first Render saves the screen state. Several renders, such as pages of different
    // sizes, can follow each other and one Recover still returns to the screen's values.
    if (!m_saved) {
        m_saved = true;
        m_savedClient = m_client;
        m_savedField = m_diagram.GetField();
        m_savedDpi = colorer->GetDpi();
    }
    colorer->SetDpi(dpi);
    m_client = QRect(QPoint(0, 0), target.size());
    Layout();
    m_diagram.OnDataSourceChange(DiagramChangeAppearance);
    UpdateLazyDataNow();
    painter.save();
    // The layout starts at (0, 0), so the translation is what moves the content to the target's
    // corner.
    painter.translate(target.topLeft());
    Paint(painter, m_client);
    painter.restore();
}

QImage CDiagramStyler::RenderImage(const QSize& size, const DpiSource& dpi)
{
    // An empty size still yields an image of at least 1 by 1; Render then returns early and the
    // image stays white.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Converts dots per inch to dots per metre, rounded: 96 / 0.0254 is about 3779.5, which gives
    // 3780.
    const int dotsPerMeter = int(dpi.dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    Render(painter, QRect(QPoint(0, 0), size), dpi);
    return image;
}

void CDiagramStyler::Recover()
{
    if (!m_saved)
        return;
    m_saved = false;
    if (IDiagramColorer* colorer = m_diagram.GetColorer())
        colorer->SetDpi(DpiSource{m_savedDpi});
    m_client = m_savedClient;
    Layout();
    // The diagram may be shared with a window that laid it out through a styler of its own: its
    // field goes back to where it was found, not to this styler's layout.
    m_diagram.SetField(m_savedField);
    m_diagram.OnDataSourceChange(DiagramChangeAppearance);
    m_dirty |= m_client;
}

} // namespace tessaro
