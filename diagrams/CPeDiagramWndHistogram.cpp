/*
 * Connects a histogram model, with its table and styler, to the generic diagram window and adds
 * one on/off cursor. The menu command and a double-click in the field both end in ToggleCursor,
 * which changes the model, marks the document modified and then has the styler update the window.
 * Whether the cursor is shown is read from the model's cursor count, so no separate flag has to be
 * kept in step.
 */
#include "diagrams/CPeDiagramWndHistogram.h"

#include "analysis/AnalysisObjects.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramWindowFactory.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/framework/CmdUI.h"

#include <QMenu>

namespace tessaro {

namespace {
const CPeDiagramWindowFactory<CPeDiagramWndHistogram> s_factory(CPeDiagramWndHistogram::FactoryKey);
} // namespace

CPeDiagramWndHistogram::CPeDiagramWndHistogram(ThermoDoc& document) : CPeDiagramWindow(document)
{
    m_model = std::make_unique<CPeDiagramHistogram>(&GetColorer());
    m_tableObject = std::make_unique<CDiagramTable>(*m_model);
    m_stylerObject = std::make_unique<CDiagramStyler>(*m_model, *m_tableObject);
    SetParts(m_model.get(), m_tableObject.get(), m_stylerObject.get());
}

CPeDiagramWndHistogram::~CPeDiagramWndHistogram()
{
    // Withdraws the base's raw pointers while the parts still exist; the members are gone by the
    // time the base destructor runs.
    SetParts(nullptr, nullptr, nullptr);
}

bool CPeDiagramWndHistogram::SupportsOption(int option) const
{
    return option == DiagramOptionFollowCurrent || option == DiagramOptionSelectObject ||
           option == DiagramOptionStored;
}

void CPeDiagramWndHistogram::BindObject(AnaObject* object)
{
    // An unsuitable object, or a document already gone, leaves the previous binding as it was.
    if (!m_model->AcceptsObject(object) || !GetDocument())
        return;
    m_model->BindObject(object, GetDocument()->GetAnalysisObjects().GetObjects());
    CPeDiagramWindow::BindObject(object);
}

void CPeDiagramWndHistogram::RefreshObjectInView(bool markModified, int)
{
    // The histogram's cursor is not drawn on the image: the view needs no refresh.
    if (markModified && GetDocument())
        GetDocument()->SetModifiedFlag(true);
}

CPeDiagramWindow* CPeDiagramWndHistogram::CreateWindowFor(ThermoDoc& document, AnaObject* object)
{
    if (!m_model->AcceptsObject(object))
        return nullptr;
    auto* window = new CPeDiagramWndHistogram(document);
    window->BindObject(object);
    if (!window->CreateAndShow(0)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CPeDiagramWndHistogram::AddContextMenuItems(QMenu& menu)
{
    // The AddCursor id acts as a toggle here, hence a checkable item with its own text; its check
    // and enabled states use the same tests as the update branch of OnCmdMsg.
    auto* action = new QAction(TranslateText("S0174", "Show Cursor").toQString(), &menu);
    action->setData(unsigned(DiagramCommand::AddCursor));
    action->setCheckable(true);
    action->setChecked(m_model->GetCursorCount() > 0);
    action->setEnabled(m_model->GetBoundObject() != nullptr);
    InsertMenuItemAt(menu, 4, action);
    InsertMenuItemAt(menu, 4, nullptr);
}

void CPeDiagramWndHistogram::ToggleCursor()
{
    // Showing needs a bound object: a count of 0 with one bound builds the cursor, a count of 1
    // clears it.
    if (m_model->GetCursorCount() == 0 && m_model->GetBoundObject()) {
        m_model->RebuildCursor(true);
    } else {
        m_model->ClearCursors();
    }
    if (GetDocument())
        GetDocument()->SetModifiedFlag(true);
    GetStyler()->OnCursorChange(nullptr, true);
    GetStyler()->OnDataSourceChange(DiagramChangeAppearance, true);
    GetStyler()->UpdateWindow(this, 1);
}

void CPeDiagramWndHistogram::OnCanvasDoubleClick(const QPoint& point)
{
    if (m_model->IsInField(point))
        ToggleCursor();
}

bool CPeDiagramWndHistogram::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    if (id != DiagramCommand::AddCursor)
        return CPeDiagramWindow::OnCmdMsg(id, code, ui);
    if (code == CN_UPDATE_COMMAND_UI) {
        if (ui) {
            ui->Enable(m_model->GetBoundObject() != nullptr);
            ui->SetCheck(m_model->GetCursorCount() > 0 ? 1 : 0);
        }
        return true;
    }
    ToggleCursor();
    return true;
}

} // namespace tessaro
