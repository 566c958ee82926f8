#pragma once
// CPeDiagramWndProfile: the window of a profile diagram ("profile_window"). It shows one line, or
// one of the two lines of a cross (its part); a window of a cross's first line opens a companion
// window for the second line and closes it when it switches to a plain line. Adds and removes
// cursor markers on double-click and through its context menu, and switches the colouring of a
// single profile by temperature. User-interface thread only.
#include "diagrams/CPeDiagramProfile.h"
#include "diagrams/CPeDiagramWindow.h"

#include <QPointer>

#include <memory>

namespace tessaro {

class CPeDiagramWndProfile : public CPeDiagramWindow
{
    Q_OBJECT
public:
    static constexpr const char* FactoryKey = "profile_window";

    explicit CPeDiagramWndProfile(ThermoDoc& document, int part = 0);
    ~CPeDiagramWndProfile() override;

    CPeDiagramProfile& GetProfileDiagram() { return *m_model; }
    CPeDiagramWndProfile* GetCompanion() const { return m_companion.data(); }
    int GetPart() const { return m_part; }

    CString GetPersistID() const override { return FactoryKey; }
    bool SupportsOption(int option) const override;
    void BindObject(AnaObject* object) override;
    void BindObject(AnaObject* object, int part);
    void GetWindowInfo(CString* caption, AnaObject** object, int* part) const override;
    CPeDiagramWindow* CreateWindowFor(ThermoDoc& document, AnaObject* object) override;
    void AddContextMenuItems(QMenu& menu) override;
    void SyncCursors() override;
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void OnCanvasDoubleClick(const QPoint& point) override;

    // Adds a marker at the horizontal axis value of the point / removes the cursor's marker there.
    void AddCursorAt(const QPoint& point);
    bool RemoveCursorAt(const QPoint& point);
    void ToggleTemperatureColors();
    // Binds or closes the companion window of a cross.
    void UpdateCompanion();

protected:
    // A cross being removed takes its lines with it: the window switches or closes as for a line.
    bool HandleWindowMessage(const AppMessage& message) override;
    // The diagram window's, then the window's own object (a cross shown in parts).
    void ReleaseObjects() override;

private:
    std::unique_ptr<CPeDiagramProfile> m_model;
    std::unique_ptr<CDiagramTable> m_tableObject;
    std::unique_ptr<CDiagramStyler> m_stylerObject;
    AnaObject* m_windowObject = nullptr; // not owned
    int m_part = 0;
    QPointer<CPeDiagramWndProfile> m_companion;
};

} // namespace tessaro
