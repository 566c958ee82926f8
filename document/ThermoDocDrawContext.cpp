/*
 * Paints a document in two layers: the picture from a fresh snapshot, then the analysis objects
 * read live from the document. Draw works in the document's view coordinates directly, while
 * DrawFitted scales the picture through a fitted transform and lets the painter map the objects
 * onto the same rectangle. The stored dpi and option bits steer both layers.
 */
#include "document/ThermoDocDrawContext.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/GraphicRepository.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"

#include <QPainter>

namespace tessaro {

// A dpi of zero or below becomes 96, the same fallback as in ThermoDocDrawSnapshot::FromPicture.
ThermoDocDrawContext::ThermoDocDrawContext(ThermoDoc& document, int dpi, int options)
    : m_document(document), m_dpi(dpi > 0 ? dpi : 96), m_options(options)
{}

ThermoDocDrawSnapshot ThermoDocDrawContext::MakeSnapshot() const
{
    return ThermoDocDrawSnapshot::Capture(m_document, m_dpi, m_options);
}

void ThermoDocDrawContext::Draw(QPainter& painter, const QRect& update) const
{
    if (update.isEmpty())
        return;
    MakeSnapshot().Render(painter, update);
    DrawObjects(painter);
}

void ThermoDocDrawContext::DrawFitted(QPainter& painter, const QRect& target) const
{
    if (target.isEmpty())
        return;
    const ThermoDocDrawSnapshot snapshot = MakeSnapshot();
    snapshot.RenderFittedInto(painter, target);
    // The objects draw in the view coordinates of the document's own transform; the painter maps
    // that view onto the fitted rectangle.
    const QRect view = snapshot.GetImageViewRect();
    ImageTransform fitted;
    QPoint origin;
    ThermoDocDrawSnapshot::FitTransform(snapshot.GetTransform(), target, fitted, origin);
    const QRect fittedRect = fitted.Image2View(QRect(QPoint(0, 0), fitted.GetImageSize())).translated(origin);
    if (view.isEmpty() || fittedRect.isEmpty())
        return;
    // Points pass through these calls in reverse order. With a view 640 wide starting at x 10 and
    // a fitted rectangle 320 wide at x 5, an object at 330 moves to 320, is halved to 160 and
    // lands at 165. The empty test above keeps the divisions from a zero width or height.
    painter.save();
    painter.translate(fittedRect.topLeft());
    painter.scale(double(fittedRect.width()) / view.width(), double(fittedRect.height()) / view.height());
    painter.translate(-view.topLeft());
    DrawObjects(painter);
    painter.restore();
}

void ThermoDocDrawContext::DrawObjects(QPainter& painter) const
{
    const AnalysisObjects& collection = m_document.GetAnalysisObjects();
    const std::vector<AnaObject*>& objects = collection.GetObjects();
    if (objects.empty())
        return;
    // Stays in scope until the return, so it covers the object drawing as well as the anchor
    // points of the connection lines.
    const ObjectOwnerDpiScope dpiScope(m_document, DpiSource{m_dpi});
    const bool handles = (m_options & ThermoDocDrawSnapshot::OptionHandles) != 0;
    const bool withoutLabel = (m_options & ThermoDocDrawSnapshot::OptionObjectFlag) != 0;
    const QColor otherHandles =
        IsSingleGroup(collection.GetSelection()) ? GetHalfToneColor() : QColor(Qt::white);
    for (const AnaObject* object : objects) {
        if (object->IsHidden())
            continue;
        const int state = collection.GetSelectionState(object);
        // State value 2 marks a selected object and value 1 the current one. Without OptionHandles
        // no object is drawn as selected.
        const bool selected = handles && (state & 2) != 0;
        object->Draw(painter, selected ? 1 : 0, withoutLabel);
        if (selected)
            object->DrawHandles(painter, (state & 1) ? QColor(Qt::black) : otherHandles);
    }
    // Connection lines join the anchors of connected visible objects.
    for (const AnaObject* object : objects) {
        // The lines have a loop of their own, so that no object drawn later covers them.
        if (object->IsHidden())
            continue;
        for (const AnaObject* connected : object->GetConnections())
            if (connected && !connected->IsHidden() && collection.Contains(connected))
                DrawFocusLine(painter, object->GetAnchorPoint(), connected->GetAnchorPoint(),
                              DpiSource{m_dpi}, false);
    }
}

} // namespace tessaro
