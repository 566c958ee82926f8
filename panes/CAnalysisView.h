#pragma once
// CAnalysisView: the window of the "Analysis Objects" pane of the main frame: a tab window with
// the spots, lines and areas lists of the current document. A newly added object brings its tab
// to the front, unless a collection is being read or applied (then the tabs stay as they are).
// User-interface thread only.
#include "app/AppMessageSubscriber.h"

#include <QWidget>

#include <array>

class QTabWidget;

namespace tessaro {

class AnaObject;
class CAnaAreasView;
class CAnaLinesView;
class CAnaSpotsView;

class CAnalysisView : public QWidget, public AppMessageSubscriber
{
    Q_OBJECT
public:
    // Object groups and their tabs.
    enum Group : int
    {
        GroupSpots = 0,
        GroupLines = 1,
        GroupAreas = 2,
    };

    explicit CAnalysisView(QWidget* parent = nullptr);
    ~CAnalysisView() override;

    QTabWidget* GetTabControl() const { return m_tabs; }
    CAnaSpotsView* GetSpotsView() const { return m_spots; }
    CAnaLinesView* GetLinesView() const { return m_lines; }
    CAnaAreasView* GetAreasView() const { return m_areas; }
    // The list of a group (null for an unknown group).
    CAnaSpotsView* GetList(int group) const;
    // The group of an object's family, or -1 for objects no list shows.
    static int GetObjectGroup(const AnaObject* object);
    // Shows the tab of the group.
    void SelectGroup(int group);
    bool IsCollectionBusy() const { return m_busy; }

    void OnAppMessage(const AppMessage& message) override;

private:
    QTabWidget* m_tabs = nullptr;     // child
    CAnaSpotsView* m_spots = nullptr; // pages of the tab control
    CAnaLinesView* m_lines = nullptr;
    CAnaAreasView* m_areas = nullptr;
    std::array<int, 3> m_groupTabs{0, 1, 2}; // group -> tab index
    bool m_busy = false;
};

} // namespace tessaro
