/*
 * Shows the trend of one object over the frames. The constructor builds the model, table and
 * styler and gives the base raw pointers to them; BindObject then hands the model its object,
 * hooks the collector's end-of-plotting callback and places the frame cursor. A rejected object
 * leaves the binding as it was without reporting it, so CreateWindowFor tests the object before it
 * builds a window.
 */
#include "diagrams/CPeTrendWndMinMax.h"

#include "analysis/AnalysisObjects.h"
#include "diagrams/CPeDiagramWindowFactory.h"
#include "diagrams/CPeTrendCursor.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagramTable.h"

namespace tessaro {

namespace {
const CPeDiagramWindowFactory<CPeTrendWndMinMax> s_factory(CPeTrendWndMinMax::FactoryKey);
} // namespace

CPeTrendWndMinMax::CPeTrendWndMinMax(ThermoDoc& document, AnaObject* object) : CPeTrendWindow(document)
{
    m_model = std::make_unique<CPeTrendMinMax>(document, &GetColorer());
    m_tableObject = std::make_unique<CDiagramTable>(*m_model);
    m_stylerObject = std::make_unique<CDiagramStyler>(*m_model, *m_tableObject);
    SetParts(m_model.get(), m_tableObject.get(), m_stylerObject.get());
    // Binding comes last because it uses the model and the parts set above.
    if (object)
        BindObject(object);
}

CPeTrendWndMinMax::~CPeTrendWndMinMax()
{
    // The members are destroyed before the base destructor runs, so the base must drop its raw
    // pointers to them here.
    SetParts(nullptr, nullptr, nullptr);
}

void CPeTrendWndMinMax::BindObject(AnaObject* object)
{
    ThermoDoc* document = GetDocument();
    if (!document || !m_model->AcceptsObject(object))
        return;
    m_model->BindObject(object, document->GetAnalysisObjects().GetObjects());
    if (TrendDataCollectorMultiObject* collector = m_model->GetCollector())
        collector->SetPlottingEnded([this] { OnPlottingEnded(); });
    AddTrendCursor(*m_model);
    MoveCursorToFrame(document->GetCurrentFrame());
    CPeDiagramWindow::BindObject(object);
}

void CPeTrendWndMinMax::GetWindowInfo(CString* caption, AnaObject** object, int* part) const
{
    if (caption)
        *caption = m_model->GetTypeName();
    if (object)
        *object = m_model->GetBoundObject();
    if (part)
        *part = 0;
}

CPeDiagramWindow* CPeTrendWndMinMax::CreateWindowFor(ThermoDoc& document, AnaObject* object)
{
    if (!m_model->AcceptsObject(object))
        return nullptr;
    auto* window = new CPeTrendWndMinMax(document, object);
    // A window that could not be shown still belongs to this method, which deletes it.
    if (!window->CreateAndShow(0)) {
        delete window;
        return nullptr;
    }
    return window;
}

} // namespace tessaro
