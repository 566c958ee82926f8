#pragma once
// CPeTrendWndMixed: the window of a mixed trend ("mixed_trend_window"): chosen values of chosen
// spots, lines and areas over the frames of the sequence, with the frame cursor. "Select Objects"
// in its context menu opens the Trend Objects dialog, whose choice replaces the curves. The
// choice is kept with the collection ("trend_objects") and applied when the window comes back.
// User-interface thread only.
#include "diagrams/CPeTrendMixed.h"
#include "diagrams/CPeTrendSelectedObjects.h"
#include "diagrams/CPeTrendWindow.h"

#include <memory>

namespace tessaro {

class CPeTrendWndMixed : public CPeTrendWindow
{
    Q_OBJECT
public:
    static constexpr const char* FactoryKey = "mixed_trend_window";

    explicit CPeTrendWndMixed(ThermoDoc& document, bool pointsOnly = false);
    ~CPeTrendWndMixed() override;

    CPeTrendMixed& GetTrendModel() { return *m_model; }
    // The choice read from a collection, applied (once) when the window is restored.
    const CPeTrendSelectedObjects& GetPendingSelection() const { return m_pending; }

    CString GetPersistID() const override { return FactoryKey; }
    // Kept with the collection; neither follows the current object nor offers "Select Object".
    bool SupportsOption(int option) const override;
    // False without curves; else adds the frame cursor on the document's frame and shows.
    bool CreateAndShow(unsigned flags) override;
    // Applies the stored choice and time axis type, then creates and places the window; false
    // over a sequence of files with at most one frame or when nothing was chosen.
    bool RestoreBinding(unsigned flags) override;
    // A trend of the object's first value.
    void BindObject(AnaObject* object) override;
    void GetWindowInfo(CString* caption, AnaObject** object, int* part) const override;
    // Replaces the trend's curves with the selection's and shows them.
    void ApplySelectionToWindow(const CPeTrendSelectedObjects& selection);
    // A new window of the same kind and curves (the object is not used), shown; null when it
    // cannot be shown.
    CPeDiagramWindow* CreateWindowFor(ThermoDoc& document, AnaObject* object) override;
    void AddContextMenuItems(QMenu& menu) override;
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    // The Trend Objects dialog over the current curves (a new point trend offers every spot);
    // true when the user pressed OK and the choice was applied.
    bool SelectObjects();

protected:
    // An empty window of the same kind, for "New Window".
    virtual std::unique_ptr<CPeTrendWndMixed> MakeWindow(ThermoDoc& document) const;
    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;

    CPeTrendSelectedObjects m_pending;

private:
    std::unique_ptr<CPeTrendMixed> m_model;
    std::unique_ptr<CDiagramTable> m_tableObject;
    std::unique_ptr<CDiagramStyler> m_stylerObject;
};

} // namespace tessaro
