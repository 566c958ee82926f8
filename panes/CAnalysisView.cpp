/*
 * Builds a tab window with three object lists and brings the tab that fits an added object to the
 * front. The constructor makes the lists, completes each with a second step and records the tab
 * index it received. An added object is mapped to a group by its family, and the group to a tab
 * through that record. Begin and end messages of collection work set and clear the flag that holds
 * this switching back.
 */
#include "panes/CAnalysisView.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "app/MainFrameDocking.h"
#include "app/SharedHelpers.h"
#include "panes/CAnaAreasView.h"
#include "panes/CAnaLinesView.h"
#include "panes/CAnaSpotsView.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Initialising this constant registers the maker. The pane is created only when the maker is
// called, with the frame as its Qt parent and so its owner.
const bool s_registered = MainFrameDocking::AddPaneWindowMaker(
    MainFrameDocking::paneAnalysisObjects,
    [](CMainFrame& frame) -> QWidget* { return new CAnalysisView(&frame); });

} // namespace

CAnalysisView::CAnalysisView(QWidget* parent) : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("AnalysisObjectsView"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("1"));
    m_tabs->setDocumentMode(true);
    layout->addWidget(m_tabs);

    m_spots = new CAnaSpotsView(m_tabs);
    m_lines = new CAnaLinesView(m_tabs);
    m_areas = new CAnaAreasView(m_tabs);
    m_spots->setObjectName(QStringLiteral("2"));
    m_lines->setObjectName(QStringLiteral("3"));
    m_areas->setObjectName(QStringLiteral("4"));
    // This cannot move into the base constructor: virtual calls made there would resolve to the
    // spots versions, giving the lines and areas lists the wrong columns. The casts give the
    // braced list a single element type.
    for (CAnaSpotsView* list :
         {m_spots, static_cast<CAnaSpotsView*>(m_lines), static_cast<CAnaSpotsView*>(m_areas)})
        list->OnCreate();
    m_groupTabs[GroupSpots] = m_tabs->addTab(m_spots, TranslateText("WD0171", "Spots").toQString());
    m_groupTabs[GroupLines] = m_tabs->addTab(m_lines, TranslateText("S0111", "Lines").toQString());
    m_groupTabs[GroupAreas] = m_tabs->addTab(m_areas, TranslateText("S0112", "Areas").toQString());
}

CAnalysisView::~CAnalysisView() = default;

CAnaSpotsView* CAnalysisView::GetList(int group) const
{
    switch (group) {
    case GroupSpots:
        return m_spots;
    case GroupLines:
        return m_lines;
    case GroupAreas:
        return m_areas;
    default:
        return nullptr;
    }
}

int CAnalysisView::GetObjectGroup(const AnaObject* object)
{
    if (IsSpotObject(object))
        return GroupSpots;
    if (IsLineObject(object))
        return GroupLines;
    if (IsAreaObject(object))
        return GroupAreas;
    return -1;
}

void CAnalysisView::SelectGroup(int group)
{
    // Also catches the -1 of GetObjectGroup, so adding an object of no listed family leaves the
    // current tab in front.
    if (group < 0 || group >= static_cast<int>(m_groupTabs.size()))
        return;
    m_tabs->setCurrentIndex(m_groupTabs[static_cast<std::size_t>(group)]);
}

void CAnalysisView::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::CollectionReadBegin:
    case AppMsg::CollectionApplyBegin:
        m_busy = true;
        break;
    case AppMsg::CollectionReadEnd:
    case AppMsg::CollectionApplyEnd:
        m_busy = false;
        break;
    case AppMsg::ObjectAdded:
        if (!m_busy)
            SelectGroup(GetObjectGroup(message.DataOf<AppMsg::ObjectAdded>()));
        break;
    default:
        break;
    }
}

} // namespace tessaro
