/*
 * Fills the main frame's trend panes with live-trend and trend-file windows and empties them
 * again. A new window comes from OpenTrendFile or from a stored block through LoadImpl and
 * RestoreTrendWindow; both take a free pane id first and end in DockTrendWindow, which passes
 * ownership to the pane. Windows leave through DestroyTrendPane, reached from the pane-closing
 * event, the bus messages and the frame's end. m_ask is the shared switch: while false, closing
 * asks nothing and marks no document modified. Static objects register the companion, the file
 * opener and the block factory, and find the current UI through Instance.
 */
#include "automation/ThermoProbeTrendUI.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/ImageOpening.h"
#include "app/MainFrameDocking.h"
#include "app/SharedHelpers.h"
#include "automation/ThermoProbeTrendCollectorWindow.h"
#include "diagrams/ThermoProbeFileTrendWindow.h"
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/IPersistentFactory.h"
#include "platform/dravune/IPersistentStatic.h"
#include "platform/dravune/PEMessageBox.h"

#include <QDockWidget>

namespace tessaro {

namespace {

// Returns the pointer by reference so that the constructor and destructor can set it. As a local
// static it is ready on first use, whatever the order in which static objects are built.
ThermoProbeTrendUI*& CurrentUI()
{
    static ThermoProbeTrendUI* ui = nullptr;
    return ui;
}

bool IsTrendPaneId(int paneId)
{
    return paneId >= MainFrameDocking::paneTrendFirst && paneId <= MainFrameDocking::paneTrendLast;
}

// The block is read among the document's settings blocks; it is made only while a main frame's
// trend panes exist, for the one load.
class ThermoProbeTrendPersistentFactory final : public IPersistentFactory
{
public:
    ThermoProbeTrendPersistentFactory() { m_registered = IPersistentFactory::Registry(*this); }
    ~ThermoProbeTrendPersistentFactory() override
    {
        // Only a registration that succeeded is taken back.
        if (m_registered)
            IPersistentFactory::Unregister(*this);
    }
    CString GetKey() const override { return ThermoProbeTrendPersistent::Key; }
    std::type_index GetFamily() const override { return std::type_index(typeid(IPersistentStatic)); }
    PersistentPtr<> CreateObject(const PersistentContext& context) override
    {
        // The factory lives as long as the program, the trend UI only as long as its frame; an
        // empty pointer tells the reader that there is nothing to restore into.
        ThermoProbeTrendUI* ui = ThermoProbeTrendUI::Instance();
        if (!ui)
            return PersistentPtr<>();
        ThermoDoc* document = context.Get<ThermoDoc>();
        // A context without a document falls back on the program's current one, which is later
        // handed to the window's description.
        if (!document)
            document = GetThermoDocInstance();
        return PersistentPtr<>(new ThermoProbeTrendPersistent(*ui, document), PersistentDeleter(this));
    }

private:
    bool m_registered = false;
};

const ThermoProbeTrendPersistentFactory s_factory;

struct Registration
{
    Registration()
    {
        MainFrameCompanions::AddMaker("thermo_probe_trends", [](CMainFrame& frame) {
            return std::unique_ptr<MainFrameCompanion>(new ThermoProbeTrendUI(frame));
        });
        // The opener captures no UI but looks it up at each call, so it stays valid after a frame
        // is gone and then simply does nothing.
        ImageOpening::SetTrendFileOpener([](const CString& path, QWidget*) {
            if (ThermoProbeTrendUI* ui = ThermoProbeTrendUI::Instance())
                ui->OpenTrendFile(path);
        });
    }
};
const Registration s_registration;

} // namespace

ThermoProbeTrendUI::ThermoProbeTrendUI(CMainFrame& frame)
    : AppMessageSubscriber(AppMessageList::Normal), m_frame(frame)
{
    m_frame.AddSink(*this);
    SetEnabled(1);
    CurrentUI() = this;
}

ThermoProbeTrendUI::~ThermoProbeTrendUI()
{
    // Messages are switched off first so that none arrives while the panes are being emptied. The
    // panes are reached through m_frame, so the frame's docking must still exist here.
    SetEnabled(0);
    DestroyAllTrendPanes();
    m_frame.RemoveSink(*this);
    // A newer instance may have taken the place meanwhile; its entry must stay.
    if (CurrentUI() == this)
        CurrentUI() = nullptr;
}

ThermoProbeTrendUI* ThermoProbeTrendUI::Instance()
{
    return CurrentUI();
}

bool ThermoProbeTrendUI::IsRealtimeMode()
{
    CalvetroApp* app = CalvetroApp::Get();
    // Without an application object the answer is false, so LoadImpl then accepts trend files.
    return app && app->GetApplicationMode().GetMode() == CApplicationMode::Realtime;
}

int ThermoProbeTrendUI::FindFreePaneId() const
{
    const DockingPaneManager& panes = m_frame.GetDocking().GetPaneManager();
    // A pane counts as free when it exists and holds no window of whatever kind. With panes 8 and
    // 9 filled and 10 empty the result is 10. Zero can mean "none" because the range starts above
    // it.
    for (int id = MainFrameDocking::paneTrendFirst; id <= MainFrameDocking::paneTrendLast; ++id)
        if (panes.FindPane(id) && !panes.GetPaneWindow(id))
            return id;
    return 0;
}

ThermoProbeTrendMeWindow* ThermoProbeTrendUI::GetTrendWindow(int paneId) const
{
    if (!IsTrendPaneId(paneId))
        return nullptr;
    // The cast gives null both for an empty pane and for a window that is no trend window, so
    // callers need a single check.
    return dynamic_cast<ThermoProbeTrendMeWindow*>(
        m_frame.GetDocking().GetPaneManager().GetPaneWindow(paneId));
}

int ThermoProbeTrendUI::FindPaneOfWindow(const ThermoProbeTrendMeWindow* window) const
{
    // Without this check a null window would match the first empty pane, for which GetTrendWindow
    // also returns null.
    if (!window)
        return 0;
    for (int id = MainFrameDocking::paneTrendFirst; id <= MainFrameDocking::paneTrendLast; ++id)
        if (GetTrendWindow(id) == window)
            return id;
    return 0;
}

bool ThermoProbeTrendUI::DockTrendWindow(std::unique_ptr<ThermoProbeTrendMeWindow> window, int paneId)
{
    if (!window)
        return false;
    MainFrameDocking& docking = m_frame.GetDocking();
    // The unique_ptr keeps ownership until the attach has succeeded, so each failure path deletes
    // the window and leaves no listener behind.
    if (!IsTrendPaneId(paneId) || !docking.AttachPaneWindow(paneId, window.get()))
        return false;                                    // the window is deleted here
    ThermoProbeTrendMeWindow* docked = window.release(); // owned through the pane from now on
    docking.GetPaneManager().SetTitle(paneId, docked->GetTitle());
    docked->GetEventSource().AddSink(*this);
    // Applies the window's present closable state to the pane lock, since no change event has told
    // of it yet. It finds the pane by its window, so it must come after the attach.
    OnTrendClosableChanged(docked);
    return true;
}

bool ThermoProbeTrendUI::OpenTrendFile(const CString& path)
{
    // Looked up before the file is opened, so that with all panes in use the user is not led
    // through a dialog for nothing.
    const int paneId = FindFreePaneId();
    if (paneId == 0)
        return false;
    std::unique_ptr<ThermoProbeTrendMeWindow> window =
        ThermoProbeFileTrendWindow::OpenTrendFileWindow(path, QRect(), &m_frame, paneId);
    // A null window, from a cancelled or failed opening, ends here as false, before the document
    // is marked modified.
    if (!DockTrendWindow(std::move(window), paneId))
        return false;
    if (ThermoDoc* document = GetThermoDocInstance())
        document->SetModifiedFlag(true);
    return true;
}

bool ThermoProbeTrendUI::DestroyTrendPane(int paneId)
{
    ThermoProbeTrendMeWindow* window = GetTrendWindow(paneId);
    if (!window)
        return false;
    // Losing a live trend changes what its document would store, so the document is marked, but
    // not when the program itself clears the panes. This must happen before the delete, as the
    // document is reached through the window.
    if (m_ask)
        if (auto* live = dynamic_cast<ThermoProbeTrendCollectorWindow*>(window))
            live->GetDocument().SetModifiedFlag(true);
    // The pane lets go of the window and the listener is removed before the delete, so neither
    // keeps a dangling pointer. The lock is lifted because it belonged to this window, not to the
    // next one in the pane.
    m_frame.GetDocking().DetachPaneWindow(paneId, window);
    window->GetEventSource().RemoveSink(*this);
    m_frame.GetDocking().SetPaneLocked(paneId, false);
    delete window;
    return true;
}

void ThermoProbeTrendUI::DestroyAllTrendPanes()
{
    // The former value is put back rather than true, so a caller that has already switched
    // questions off keeps them off. Unlike CloseAllTrendPanes this leaves the emptied panes
    // themselves open.
    const bool ask = m_ask;
    m_ask = false;
    for (int id = MainFrameDocking::paneTrendFirst; id <= MainFrameDocking::paneTrendLast; ++id)
        DestroyTrendPane(id);
    m_ask = ask;
}

void ThermoProbeTrendUI::CloseAllTrendPanes()
{
    // Panes the program closes are hidden without the closing event: the windows go here.
    const bool ask = m_ask;
    m_ask = false;
    DockingPaneManager& panes = m_frame.GetDocking().GetPaneManager();
    // Panes that held no trend window are left as they are. The window goes first, so a closing
    // event for the pane would find no trend window and ask nothing.
    for (int id = MainFrameDocking::paneTrendFirst; id <= MainFrameDocking::paneTrendLast; ++id)
        if (DestroyTrendPane(id))
            panes.ClosePane(id);
    m_ask = ask;
}

bool ThermoProbeTrendUI::RestoreTrendWindow(const CString& key, IIStream& in, ThermoDoc* document)
{
    ThermoProbeTrendMeWindowPersistPtr description;
    if (key == ThermoProbeTrendCollectorWindow::Persist::Key)
        description = new ThermoProbeTrendCollectorWindow::Persist();
    else if (key == ThermoProbeFileTrendWindow::Persist::Key)
        description = new ThermoProbeFileTrendWindow::Persist();
    else
        return false;
    // Checked before the block is entered, so that false for lack of a pane leaves the stream
    // where it was.
    const int paneId = FindFreePaneId();
    if (paneId == 0)
        return false;
    in.EnterBlock();
    // The description must be loaded before CreateWindow, which builds the window from it. A null
    // window after this point returns false although the block has been read.
    description->Load(in);
    std::unique_ptr<ThermoProbeTrendMeWindow> window =
        description->CreateWindow(document, QRect(), &m_frame, paneId);
    if (!window)
        return false;
    return DockTrendWindow(std::move(window), paneId);
}

bool ThermoProbeTrendUI::HasDescriptions() const
{
    for (int id = MainFrameDocking::paneTrendFirst; id <= MainFrameDocking::paneTrendLast; ++id) {
        ThermoProbeTrendMeWindowPersistPtr description;
        // CreatePersist answers whether the window can be stored; the description it fills is
        // thrown away here and made again in SaveImpl.
        if (const ThermoProbeTrendMeWindow* window = GetTrendWindow(id);
            window && window->CreatePersist(description))
            return true;
    }
    return false;
}

void ThermoProbeTrendUI::SaveTrendWindows(IOStream& out) const
{
    if (!HasDescriptions())
        return;
    // The block holds a non-const reference because loading fills panes; saving calls just the
    // const GetTrendWindow, so the cast changes nothing. The document serves loading alone and may
    // be null here.
    ThermoProbeTrendPersistent block(const_cast<ThermoProbeTrendUI&>(*this), nullptr);
    block.Save(out);
}

void ThermoProbeTrendUI::OnPaneClosing(CMainFrame&, PaneClosing& closing)
{
    const int paneId = m_frame.GetDocking().GetPaneManager().GetPaneId(closing.pane);
    if (!GetTrendWindow(paneId))
        return;
    if (m_ask) {
        // Another listener has already refused the close, so the user is not asked and the window
        // stays.
        if (!closing.allow)
            return;
        closing.allow = m_question
                            ? m_question()
                            : PEMessageBox(TranslateText("TA002262", "Do you want to close the trend?"),
                                           PE_MB_YESNO | PE_MB_ICONQUESTION) == PE_IDYES;
    }
    // Runs with m_ask unchanged, so a live trend closed by the user marks its document modified.
    // After a No the pane keeps its window.
    if (closing.allow)
        DestroyTrendPane(paneId);
}

void ThermoProbeTrendUI::OnFrameDestroyed(CMainFrame&)
{
    // The destructor does the same again; by then the panes hold no trend windows and the second
    // pass does nothing.
    DestroyAllTrendPanes();
}

void ThermoProbeTrendUI::OnTrendTitleChanged(ThermoProbeTrendMeWindow* window)
{
    if (const int paneId = FindPaneOfWindow(window))
        m_frame.GetDocking().GetPaneManager().SetTitle(paneId, window->GetTitle());
}

void ThermoProbeTrendUI::OnTrendClosableChanged(ThermoProbeTrendMeWindow* window)
{
    // A window that is in no trend pane gives id 0 and is ignored.
    if (const int paneId = FindPaneOfWindow(window)) {
        m_frame.GetDocking().SetPaneLocked(paneId, !window->CanClose());
        if (QDockWidget* pane = m_frame.GetDocking().GetPaneManager().FindPane(paneId))
            pane->update();
    }
}

void ThermoProbeTrendUI::OnTrendCloseRequested(ThermoProbeTrendMeWindow* window)
{
    // The close may delete the window before it returns, so the window must not be used
    // afterwards.
    if (const int paneId = FindPaneOfWindow(window))
        if (QDockWidget* pane = m_frame.GetDocking().GetPaneManager().FindPane(paneId))
            pane->close(); // comes back as the pane-closing event, with its question
}

void ThermoProbeTrendUI::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::CollectionSaving:
        // Nothing is written when the sender is no collection or has no output open.
        if (auto* collection = dynamic_cast<CCollection*>(message.sender))
            if (IOStream* out = collection->GetCurrentOutput())
                SaveTrendWindows(*out);
        break;
    case AppMsg::CollectionReadEnd:
        // A collection that failed takes back the trends its first records restored.
        if (message.param != 0)
            CloseAllTrendPanes();
        break;
    case AppMsg::CollectionReadBegin:
    case AppMsg::CollectionApplyEnd:
    case AppMsg::ContentReset:
        CloseAllTrendPanes();
        break;
    default:
        break;
    }
}

void ThermoProbeTrendPersistent::SaveImpl(IOStream& out) const
{
    // Panes without a describable window leave no gap in the block, and loading takes the first
    // free pane each time: windows saved from panes 9 and 12 come back in 8 and 9 when all panes
    // are free.
    for (int id = MainFrameDocking::paneTrendFirst; id <= MainFrameDocking::paneTrendLast; ++id) {
        ThermoProbeTrendMeWindowPersistPtr description;
        if (const ThermoProbeTrendMeWindow* window = m_ui.GetTrendWindow(id);
            window && window->CreatePersist(description)) {
            out.BeginBlock(description->GetPersistKey());
            description->Save(out);
            out.EndBlock();
        }
    }
}

bool ThermoProbeTrendPersistent::LoadImpl(IIStream& in, const CString& key)
{
    const char* accepted = ThermoProbeTrendUI::IsRealtimeMode()
                               ? ThermoProbeTrendCollectorWindow::Persist::Key
                               : ThermoProbeFileTrendWindow::Persist::Key;
    // A key not taken, or one that finds no free pane, is skipped unread.
    if (key != accepted || m_ui.FindFreePaneId() == 0)
        return false;
    // The result is ignored on purpose: key and free pane were checked above, so the block has
    // been read even if no window came of it, and it must not be reported as skipped.
    m_ui.RestoreTrendWindow(key, in, m_document);
    return true;
}

} // namespace tessaro
