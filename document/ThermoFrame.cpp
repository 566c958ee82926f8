/*
 * Runs the child window of a thermal image document: a toolbar, the view and a status bar stacked
 * in one container. The constructor builds the bars and the tool set; the view arrives later
 * through InsertView, and OnViewInitialUpdate then ties the zoom combo to it. Commands are offered
 * to the tool set first, then to the command map and the base frame. Bus messages refresh the bars
 * and collect or report window places. A place stores the zoom relative to the image's standard
 * zoom, which GetPlace writes and ApplyPlace turns back into percent.
 */
#include "document/ThermoFrame.h"

#include "app/AppMessageTypes.h"
#include "app/CalvetroApp.h"
#include "app/CommandBarDefinitions.h"
#include "app/CommandIds.h"
#include "app/MainFrameAutomation.h"
#include "app/MainMenuBuilder.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/WindowPlaceMemory.h"
#include "app/WindowWithPlace.h"
#include "app/WindowWithPlaceFinder.h"
#include "document/CZoomComboAdapter.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocTemplate.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoPicture.h"
#include "document/ThermoView.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/CommandMap.h"
#include "platform/norvaly/ImageStandardZoom.h"
#include "platform/norvaly/ThermoPixelInfo.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/CBetterXTPStatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tessaro {

namespace {

// A function-local static is built on first use, so a factory may be set at any point of start-up
// regardless of the order in which other statics are initialised. It is empty until
// SetToolSetFactory is called.
ThermoFrame::ToolSetFactory& ToolSetFactoryStore()
{
    static ThermoFrame::ToolSetFactory factory;
    return factory;
}

// The tool commands of the tool groups and the group commands themselves, as ranges of ids.
// While no tool set answers them, they are present and disabled.
struct CommandRange
{
    // Both ends belong to the range; a single command has first equal to last.
    CommandId first;
    CommandId last;
};
// The ranges depend on the numeric order of the command ids: an id later placed between two ends
// joins that range, and renumbering can drop one out of it.
constexpr CommandRange kToolCommands[] = {
    {ID_TOOL_SELECTION, ID_TOOL_SELECTION},
    {ID_TOOL_CONNECTION, ID_EDIT_CLIP_RECT}, // connection, zoom, clip rectangle
    {ID_TOOL_SPOT, ID_TOOL_SPOT},
    {ID_TOOL_RESERVED_33468, ID_TOOL_RESERVED_33468},
    {ID_ON_IMAGE_PROFILES, ID_ON_IMAGE_PROFILES},
    {ID_TOOL_FREE_LINE, ID_TOOL_CROSS_LINE},
    {ID_TOOL_RECTANGLE, ID_TOOL_POLYGON},
    {ID_TOOL_RULER, ID_TOOL_MEASURE_ANGLE},
    {ID_TOOL_ARROW, ID_TOOL_NOTE},
    {ID_TOOL_GROUP_SELECT, ID_TOOL_GROUP_DRAW},
};

// The tool-group buttons in group order; each drops down the tool-group menu of its index.
constexpr CommandId kToolGroupCommands[] = {ID_TOOL_GROUP_SELECT, ID_TOOL_GROUP_SPOT,    ID_TOOL_GROUP_LINE,
                                            ID_TOOL_GROUP_AREA,   ID_TOOL_GROUP_MEASURE, ID_TOOL_GROUP_DRAW};

// The owner widget deletes the action. Nothing is connected here; toolbar actions reach the
// dispatcher through AddWidgetActions and menu actions through WatchMenu.
QAction* AddCommandAction(QWidget& owner, CommandId id, const QString& text)
{
    auto* action = new QAction(text, &owner);
    CommandDispatcher::SetCommandId(action, id);
    return action;
}

// At start-up, before the document templates are made, the image windows become the frame and
// view of the thermal image document's template.
const bool kWindowFactoriesRegistered = [] {
    CalvetroApp::AddDocTemplateRegistrar("thermo_doc_windows", 0, []() -> std::unique_ptr<DocTemplate> {
        ThermoDocTemplate::SetWindowFactories(&ThermoFrame::Create, &ThermoView::Create);
        // The registrar is used only for its side effect of setting the factories, so it has no
        // template to return.
        return nullptr;
    });
    // The value itself carries nothing; initialising the constant is what runs the registration.
    return true;
}();

} // namespace

void ThermoFrame::SetToolSetFactory(ToolSetFactory factory)
{
    // Read by the constructor alone, so frames that already exist keep the tool set they have.
    ToolSetFactoryStore() = std::move(factory);
}

ThermoFrame::ThermoFrame(QWidget* parent)
    : MdiChildFrame(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setWindowFlags(AdjustChildStyle(windowFlags()));
    m_container = new QWidget(this);
    auto* layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolBar();
    CreateStatusBar();
    setWidget(m_container);
    // Made after the toolbar, because ShowGroupTool looks for the group buttons among the
    // toolbar's actions. Without a factory m_toolSet stays null and the command map keeps the tool
    // commands disabled.
    if (const ToolSetFactory& factory = ToolSetFactoryStore())
        m_toolSet = factory(*this);
    if (m_toolSet)
        for (const CommandId group : kToolGroupCommands)
            ShowGroupTool(group, m_toolSet->GetGroupTool(group));
    UpdateCloseButton();
    // Activation changes end a Ctrl state a tool may hold: the view gets the key's release. An
    // activated frame gives the keyboard focus to its view, not to the first control of its
    // toolbar (the editable zoom combo would take the keys meant for the image), unless a click on
    // a control of the frame activated it.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates after) {
                // The exclusive or leaves only the bits that changed, so maximizing a frame that
                // stays active ends here and sends no key release.
                if (!((before ^ after) & Qt::WindowActive))
                    return;
                ThermoView* view = GetThermoView();
                if (!view)
                    return;
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
                // sendEvent delivers before it returns and does not take ownership, which is why
                // the event can live on the stack.
                QCoreApplication::sendEvent(view, &release);
                if ((after & Qt::WindowActive) && QApplication::mouseButtons() == Qt::NoButton)
                    view->setFocus(Qt::ActiveWindowFocusReason);
            });
    SetEnabled(1);
    // Registered at the end of construction, when the bars and the tool set that the handlers use
    // exist.
    Project::Instance().AddSink(*this);
}

std::unique_ptr<MdiChildFrameBase> ThermoFrame::Create()
{
    return std::make_unique<ThermoFrame>();
}

ThermoFrame::~ThermoFrame()
{
    // The sub-window's own destructor still reports state changes; this part is gone by then.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    // Registration ends first, so no project event can reach a frame whose parts are already
    // going.
    Project::Instance().RemoveSink(*this);
    SetEnabled(0);
    // The tool set lets go of the view while both still exist; the view is deleted only with the
    // container below.
    if (m_toolSet)
        m_toolSet->SetView(nullptr);
    m_toolSet.reset();
    // The adapter works on the zoom combo, a child of the container, and so has to go before it.
    m_zoomAdapter.reset();
    // The view and the bars go before this object is only a QWidget: their handlers ask for it.
    delete m_container;
}

void ThermoFrame::CreateToolBar()
{
    m_toolBar = new QToolBar(TranslateText("M0057", "Analysis").toQString(), m_container);
    m_toolBar->setObjectName("Analysis");
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_zoomCombo = new QComboBox(m_toolBar);
    m_zoomCombo->setObjectName("ZoomCombo");
    m_zoomCombo->setEditable(true);
    // A percentage typed by the user is not added to the list as a new item.
    m_zoomCombo->setInsertPolicy(QComboBox::NoInsert);
    // The combo is no action, so its command id travels as a property.
    m_zoomCombo->setProperty("commandId", ID_ZOOM_COMBO);
    m_toolBar->addWidget(m_zoomCombo);
    m_toolBar->addSeparator();
    m_toolBar->addAction(
        AddCommandAction(*m_toolBar, ID_EDIT_UNDO, TranslateText("M0056", "Undo").toQString()));
    m_toolBar->addAction(
        AddCommandAction(*m_toolBar, ID_EDIT_REDO, TranslateText("M0058", "Redo").toQString()));
    m_toolBar->addSeparator();
    const std::vector<MenuEntry>& groupMenus = CommandBarDefinitions::Builtin().ToolGroupMenus();
    // Buttons and menus are paired by position, and the loop stops at the shorter of the two
    // lists. A group moved in one list must be moved in the other too.
    for (std::size_t group = 0; group < std::size(kToolGroupCommands) && group < groupMenus.size(); ++group)
        AddToolGroupButton(kToolGroupCommands[group], groupMenus[group]);
    m_toolBar->addAction(AddCommandAction(*m_toolBar, ID_DELETE_SELECTION,
                                          TranslateText("TA000280", "Delete Selection").toQString()));
    m_toolBar->addSeparator();
    m_toolBar->addAction(AddCommandAction(*m_toolBar, ID_TEMPERATURE_COMPENSATE,
                                          TranslateText("S0023", "Compensate Temperature").toQString()));
    m_toolBar->addAction(
        AddCommandAction(*m_toolBar, ID_VIEW_FUSION, TranslateText("M0146", "Fusion").toQString()));
    m_toolBar->addSeparator();
    m_toolBar->addAction(
        AddCommandAction(*m_toolBar, ID_VIEW_PLAY_SOUND, TranslateText("M0147", "Play Sound").toQString()));
    m_maximumLabel = new QLabel(m_toolBar);
    m_maximumLabel->setObjectName("MaximumLabel");
    m_maximumLabel->setProperty("commandId", ID_MAXIMUM_LABEL);
    m_toolBar->addWidget(m_maximumLabel);
    // Called after the last addAction, so the dispatcher is given the complete toolbar.
    GetCommandDispatcher().AddWidgetActions(m_toolBar);
    // The toolbar becomes item 0 of the layout and the status bar item 1; InsertView relies on
    // this order.
    m_container->layout()->addWidget(m_toolBar);
}

void ThermoFrame::AddToolGroupButton(CommandId command, const MenuEntry& menuEntry)
{
    const TextTranslator translate = MainMenuBuilder::ProgramTranslator();
    QAction* groupAction = AddCommandAction(*m_toolBar, command, translate(menuEntry.text));
    auto* menu = new QMenu(m_toolBar);
    // Only separators and commands are taken over; entries of other kinds are left out of the
    // drop-down.
    for (const MenuEntry& item : menuEntry.entries) {
        if (item.kind == MenuEntry::Kind::Separator)
            menu->addSeparator();
        else if (item.kind == MenuEntry::Kind::Command) {
            QAction* action = AddCommandAction(*menu, item.commandId, translate(item.text));
            if (const QIcon icon = CommandBarDefinitions::Builtin().Icon(item.commandId); !icon.isNull())
                action->setIcon(icon);
            menu->addAction(action);
        }
    }
    // QAction::setMenu does not take ownership; the menu is deleted through its parent, the
    // toolbar.
    groupAction->setMenu(menu);
    m_toolBar->addAction(groupAction);
    // The button exists only once the action has been added to the toolbar. In this popup mode a
    // click on the button triggers the group command, and only the arrow opens the menu.
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(groupAction)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    GetCommandDispatcher().WatchMenu(menu);
}

void ThermoFrame::CreateStatusBar()
{
    m_statusBar = new CBetterXTPStatusBar(m_container);
    m_statusBar->setSizeGripEnabled(false);
    // The panes must exist before the lookups below can turn an indicator id into a pane index.
    m_statusBar->SetIndicators({ID_INDICATOR_SWATCH, ID_INDICATOR_PIXEL, ID_INDICATOR_CORRECTION,
                                ID_INDICATOR_DATE, ID_INDICATOR_TIME});
    const auto pane = [this](CommandId indicator) { return m_statusBar->CommandToIndex(indicator); };
    // The sample texts only reserve room and are not shown. They should stay at least as long as
    // what UpdatePixelPanes and UpdateTimePanes write, though their wording may differ.
    m_statusBar->SetPaneWidthFromText(pane(ID_INDICATOR_SWATCH), "HHH");
    m_statusBar->SetPaneWidthFromText(pane(ID_INDICATOR_PIXEL), "(999, 999) - 999.00 CC");
    m_statusBar->SetPaneWidthFromText(pane(ID_INDICATOR_CORRECTION), "E=0.99 A=99.00");
    m_statusBar->SetPaneWidthFromText(pane(ID_INDICATOR_DATE), "0000/00/00");
    m_statusBar->SetPaneWidthFromText(pane(ID_INDICATOR_TIME), "00:00:00.000");
    // The pixel pane takes up the spare width, since its text varies most in length.
    m_statusBar->SetPaneStretch(pane(ID_INDICATOR_PIXEL), true);
    m_statusBar->SetIndicatorText(ID_INDICATOR_SWATCH, CString());
    m_statusBar->RememberWidths(96);
    m_container->layout()->addWidget(m_statusBar);
}

void ThermoFrame::InsertView(std::unique_ptr<View> view)
{
    View* raw = view.release();
    auto* layout = static_cast<QVBoxLayout*>(m_container->layout());
    // The container takes over ownership, which the release above gave up; the destructor deletes
    // the view with it.
    raw->setParent(m_container);
    // Index 1 lies between the toolbar and the status bar. The bars were added with stretch 0, so
    // the view with stretch 1 receives the extra height.
    layout->insertWidget(1, raw, 1);
    // The first view becomes the active one; a view inserted later does not displace it.
    if (!GetActiveView())
        SetActiveView(raw, false);
}

void ThermoFrame::OnViewInitialUpdate(ThermoView& view)
{
    ThermoDoc* document = view.GetThermoDoc();
    // Created once, for the first view that has a document. Later calls only hand the existing
    // adapter another view.
    if (!m_zoomAdapter && m_zoomCombo && document)
        m_zoomAdapter = std::make_unique<CZoomComboAdapter>(this, m_zoomCombo, *document);
    if (m_zoomAdapter)
        m_zoomAdapter->SetView(&view);
}

ThermoView* ThermoFrame::GetThermoView() const
{
    // Null while there is no active view or when it is of another type, so callers have to test
    // the result.
    return dynamic_cast<ThermoView*>(GetActiveView());
}

ThermoDoc* ThermoFrame::GetThermoDoc() const
{
    return qobject_cast<ThermoDoc*>(GetActiveDocument());
}

// ---- Closing --------------------------------------------------------------------------------------

void ThermoFrame::Close()
{
    // Clears a force flag left by an earlier ForceClose that did not go through; otherwise this
    // close would skip the save prompt.
    m_forcedClose = false;
    close();
}

void ThermoFrame::ForceClose()
{
    // Must be set before close(), since CanClose reads it to decide whether to ask about unsaved
    // analysis.
    m_forcedClose = true;
    close();
}

void ThermoFrame::UpdateCloseButton()
{
    // Automation mode keeps the live frame open while it acquires.
    const MainFrameAutomation* automation = MainFrameAutomation::Get();
    EnableClose(!automation || !automation->IsAutomationModeActive());
}

bool ThermoFrame::CanClose()
{
    // Tested before the force flag, so a frame whose closing is disabled, as in automation mode,
    // refuses ForceClose as well.
    if (!IsCloseEnabled())
        return false;
    ThermoDoc* document = GetThermoDoc();
    if (!document || m_forcedClose)
        return true;
    // Unsaved analysis of the frames is offered for saving; Cancel keeps the frame open.
    ImageWorkflowPtr workflow(document->GetWorkflow());
    if (workflow && workflow->IsModified(*document) && !workflow->SaveModified(*document, 0, true))
        return false;
    return true;
}

bool ThermoFrame::OnClose()
{
    // Destruction is already under way, so a second close request is accepted without prompting or
    // closing the document again.
    if (IsBeingDestroyed())
        return true;
    if (!CanClose())
        return false;
    ThermoDoc* document = GetThermoDoc();
    if (!document) {
        DestroyFrame();
        return true;
    }
    // The prompts ran above (or a forced close wants none): the document closes without asking.
    const CWaitCursor waitCursor;
    document->SetModifiedFlag(false);
    // When no other frame shows the document, it closes as a whole; otherwise it stays open and is
    // only told that this frame is leaving.
    if (!document->HasViewsOutside(this)) {
        document->OnCloseDocument();
        // Closing the document may already have started this frame's destruction, which must not
        // be started twice.
        if (!IsBeingDestroyed())
            DestroyFrame();
    } else {
        document->PreCloseFrame(this);
        DestroyFrame();
    }
    return true;
}

// ---- Commands -------------------------------------------------------------------------------------

bool ThermoFrame::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // Built on the first command and shared by all frames; the handlers get their frame from the
    // Dispatch call.
    static const auto map = [] {
        CommandMap<ThermoFrame> built;
        // These entries are a fallback. The tool set is asked before the map because the map holds
        // the same ids, and dispatching it first would send tool commands to the empty handler.
        for (const CommandRange& range : kToolCommands) {
            built.OnRange(range.first, range.last, &ThermoFrame::OnDisabledCommand);
            built.OnUpdateRange(range.first, range.last, &ThermoFrame::OnUpdateDisabledCommand);
        }
        return built;
    }();
    // The tool set answers its tools and groups: a tool command makes the tool current, a group
    // button the group's current tool.
    if (m_toolSet) {
        if (code == CN_UPDATE_COMMAND_UI) {
            // A state query must not select anything, so it is kept apart from the branches below.
            // If the tool set declines, the map disables the tool command.
            if (ui && m_toolSet->UpdateToolCommand(id, ui))
                return true;
        } else if (m_toolSet->HasTool(id)) {
            SetCurrentTool(id);
            return true;
        } else if (const CommandId tool = m_toolSet->GetGroupTool(id)) {
            SetCurrentTool(tool);
            return true;
        }
    }
    return map.Dispatch(*this, id, code, ui) || MdiChildFrame::DispatchCmdMsg(id, code, ui);
}

// Does nothing when run; it gives the tool ids a handler while no tool set answers them.
void ThermoFrame::OnDisabledCommand(CommandId) {}

void ThermoFrame::OnUpdateDisabledCommand(CmdUI* ui)
{
    ui->Enable(false);
}

void ThermoFrame::SetCurrentTool(CommandId toolId)
{
    if (!m_toolSet)
        return;
    m_toolSet->SelectTool(toolId);
    // The button follows what the tool set reports as current after the selection, not the id that
    // was asked for. A 0 for the group or the tool leaves the buttons as they are.
    const CommandId group = m_toolSet->GetCurrentGroupCommand();
    const CommandId tool = m_toolSet->GetCurrentToolCommand();
    if (group != 0 && tool != 0)
        ShowGroupTool(group, tool);
}

void ThermoFrame::ShowGroupTool(CommandId group, CommandId tool)
{
    if (group == 0 || tool == 0 || !m_toolBar)
        return;
    // The group's button shows the group's current tool.
    for (QAction* action : m_toolBar->actions())
        if (CommandDispatcher::GetCommandId(action) == group) {
            const QIcon icon = CommandBarDefinitions::Builtin().Icon(tool);
            // A tool without an icon leaves the previous picture on the button, while the property
            // below still changes to the new tool.
            if (!icon.isNull())
                action->setIcon(icon);
            action->setProperty("toolCommand", static_cast<uint>(tool));
        }
}

// ---- Status panes ---------------------------------------------------------------------------------

CString ThermoFrame::FormatPixelText(const CThermo* thermo, double value, int x, int y, const CString& source)
{
    CString text;
    // The position is the image pixel, not a window coordinate: pixel 12, 34 appears after the
    // value as "(12; 34)". The temporary string lives until Format returns, so its buffer stays
    // valid during the call.
    text.Format("%s - (%d; %d)", T2SU(thermo, value, -1, true).GetString(), x, y);
    if (!source.IsEmpty())
        text += " - " + source;
    return text;
}

CString ThermoFrame::FormatCorrectionText(const CThermo* thermo, double emissivity, double ambient)
{
    // Radiometric images can be corrected for emissivity and ambient temperature.
    CString text;
    // The empty result also clears the correction pane, because the caller writes it
    // unconditionally.
    if (!thermo || !thermo->IsTemperatureSupported())
        return text;
    // An emissivity of 0.95 gives "E=0.95", followed by the ambient temperature after "A=".
    text.Format("E=%.2f", emissivity);
    text += " A=" + T2S(nullptr, ambient, -1);
    return text;
}

void ThermoFrame::UpdatePixelPanes(ThermoDoc* document, bool inside, int x, int y)
{
    if (!document || !m_statusBar)
        return;
    const CDecimalByLocale localeScope(true);
    // These defaults become visible only if the picture has no thermogram of its own while the
    // document has one. Without a document thermogram the correction text is empty.
    double emissivity = 1.0;
    double ambient = 20.0;
    CString pixelText;
    // A default QColor is invalid and stands for no swatch; it stays so when the pointer is
    // outside the image.
    QColor swatch;
    CThermo* shown = document->GetThermo(false);
    ThermoPicture* picture = document->GetPicture();
    if (inside && picture && !picture->IsEmpty()) {
        CThermo* prepared = document->GetThermo(true);
        const QPoint point(x, y);
        const double value = picture->GetValueAt(point);
        // The pixel's own correction values, or the image's exact ones (not their 0.1 K packing).
        std::uint32_t info = 0;
        picture->GetPixelInfo(point, info);
        if (const CThermo* image = picture->GetThermo())
            ThermoPixelInfo::GetFor(info, image->GetEmissivity(), image->GetAmbient(), emissivity, ambient);
        pixelText = FormatPixelText(prepared, value, x, y, CString());
        const QImage& display = picture->GetDisplayImage();
        // The display image is checked separately because its size need not match the picture's
        // values; a point outside it leaves the swatch empty.
        if (display.rect().contains(point))
            swatch = display.pixelColor(point);
    } else if (shown) {
        // Outside the image: the image-wide correction parameters.
        emissivity = shown->GetEmissivity();
        ambient = shown->GetAmbient();
    }
    const CString correction = FormatCorrectionText(shown, emissivity, ambient);
    const int swatchPane = m_statusBar->CommandToIndex(ID_INDICATOR_SWATCH);
    // Skips the pane when the colour is unchanged, which is common while the pointer moves over an
    // even area.
    if (m_statusBar->GetPaneBackgroundColor(swatchPane) != swatch)
        m_statusBar->SetPaneBackgroundColor(swatchPane, swatch);
    // Outside the image the text is still empty, so this removes the last pixel's value.
    m_statusBar->SetIndicatorText(ID_INDICATOR_PIXEL, pixelText);
    m_statusBar->SetIndicatorText(ID_INDICATOR_CORRECTION, correction);
}

void ThermoFrame::UpdateCursorPanes(ThermoDoc* document)
{
    ThermoView* view = GetThermoView();
    if (!view || !document || view->GetThermoDoc() != document)
        return;
    // No mouse event comes with this call, so the pointer's position is asked for and mapped into
    // the view.
    const QPoint cursor = view->mapFromGlobal(QCursor::pos());
    bool inside = false;
    QPoint image;
    // Checked before converting, because a pointer over the bars or another window could otherwise
    // map to a valid image pixel.
    if (view->GetViewportRect().contains(cursor)) {
        image = view->ViewToImage(view->Client2View(cursor));
        const CThermo* thermo = document->GetThermo(false);
        inside = thermo && thermo->GetImageRect().contains(image);
    }
    // When `inside` is false the coordinates are ignored and the image-wide correction values are
    // shown.
    UpdatePixelPanes(document, inside, image.x(), image.y());
}

void ThermoFrame::UpdateTimePanes(const CThermo* thermo)
{
    if (!m_statusBar)
        return;
    CString date;
    CString time;
    // Without a valid time both texts stay empty, which clears what a previous image left in the
    // panes.
    if (thermo && thermo->UTCDateTime().isValid()) {
        const QDateTime local = thermo->LocalDateTime();
        // The patterns have the same length as the samples in CreateStatusBar, "0000/00/00" and
        // "00:00:00.000".
        date = CString(local.toString("yyyy/MM/dd"));
        time = CString(local.toString("HH:mm:ss.zzz"));
    }
    m_statusBar->SetIndicatorText(ID_INDICATOR_DATE, date);
    m_statusBar->SetIndicatorText(ID_INDICATOR_TIME, time);
}

// ---- Places ----------------------------------------------------------------------------------------

int ThermoFrame::StandardPercent() const
{
    ThermoDoc* document = GetThermoDoc();
    const CThermo* thermo = document ? document->GetThermo(false) : nullptr;
    // With 100 as the fallback, a relative zoom of 1.5 simply means 150%.
    if (!thermo)
        return 100;
    // Uses the ratio 1.0 instead of the screen's, so the reference for stored zooms depends on the
    // image size and not on the display resolution.
    return int(std::lround(GetImageStandardZoom(thermo->GetImageRect().size(), 1.0) * 100.0));
}

double ThermoFrame::ToRelativeZoom(int percent) const
{
    const int standard = StandardPercent();
    // At a standard zoom of 200%, a zoom of 300% is stored as 1.5; an image whose standard is 100%
    // then opens at 150%. A standard that rounds to 0 gives 1.0 instead of a division by zero.
    return standard > 0 ? double(percent) / standard : 1.0;
}

int ThermoFrame::FromRelativeZoom(double ratio) const
{
    const long percent = std::lround(StandardPercent() * ratio);
    // Limits extreme ratios before narrowing to int. The range is wider than the usable one;
    // SetZoomPercent applies the document's own limits afterwards.
    return int(std::clamp(percent, 0L, 5000L));
}

bool ThermoFrame::GetPlace(WindowPlaceInfo& place) const
{
    ThermoView* view = GetThermoView();
    if (!GetActiveDocument() || !view)
        return false;
    // The normal geometry is stored even while the frame is maximized, so that restoring it later
    // brings back the earlier size; the maximized state is kept in its own flag.
    place.position = WindowPlaceInfo::Rect::FromQRect(GetNormalGeometry());
    place.FlagsParam = isMaximized() ? 1 : 0;
    place.dParam1 = 0.0;
    place.dParam2 = view->IsFitToWindow() ? 1.0 : 0.0;
    // Scroll and zoom are recorded in fit mode as well, but ApplyPlace uses them only when the fit
    // flag is off.
    place.dParam3 = ToRelativeZoom(view->GetZoomPercent());
    const QPoint scroll = view->GetScrollPosition();
    place.nParam1 = scroll.x();
    place.nParam2 = scroll.y();
    return true;
}

void ThermoFrame::ApplyPlace(const WindowPlaceInfo& place)
{
    if (!GetActiveDocument())
        return;
    // Keeps a later ApplyInitialPlace from replacing this place with a remembered or default one.
    m_placeApplied = true;
    WindowPlacement placement;
    placement.normalPosition = place.position.ToQRect();
    SetSnappedWindowPlacement(&placement);
    // Runs after the placement because it corrects the result, for example a place stored when the
    // workspace was larger.
    if (QWidget* area = parentWidget())
        WindowWithPlace::EnsureWindowInRect(*this, area->rect());
    if (ThermoView* view = GetThermoView()) {
        const bool fit = (int(place.dParam2) & 1) != 0;
        view->SetFitToWindow(fit);
        // In fit mode the window size determines the zoom, so a stored zoom and scroll position
        // would work against it.
        if (!fit) {
            if (ThermoDocZoom* zoom = view->GetZoom())
                zoom->SetZoomPercent(FromRelativeZoom(place.dParam3));
            // The zoom has to be set first: the scroll range depends on the zoomed image size, and
            // a position could be cut off at the old zoom.
            view->ScrollToPosition({place.nParam1, place.nParam2});
        }
    }
    // The maximized state follows once the placement has settled.
    QPointer<ThermoFrame> self(this);
    // Copied to a local because `place` is the caller's reference and may be gone when the timer
    // fires.
    const bool maximize = place.FlagsParam != 0;
    QTimer::singleShot(0, this, [self, maximize] {
        if (!self)
            return;
        if (maximize)
            self->showMaximized();
        else if (self->isMaximized())
            self->showNormal();
    });
}

QSize ThermoFrame::FrameSizeForClient(const QSize& clientSize) const
{
    // The sub-window's border and title bar, then the bars above and below the view.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    int barsHeight = 0;
    if (m_toolBar)
        barsHeight += m_toolBar->sizeHint().height();
    if (m_statusBar)
        barsHeight += m_statusBar->sizeHint().height();
    // For a 640 x 480 client, a border of 4, a title bar of 24 and bars of 50 in total, the frame
    // is 648 x 562.
    return {clientSize.width() + 2 * border, clientSize.height() + 2 * border + title + barsHeight};
}

QSize ThermoFrame::InitialFrameSize(const QSize& image, int percent) const
{
    const QSize client(int(std::lround(image.width() * percent / 100.0)),
                       int(std::lround(image.height() * percent / 100.0)));
    QSize frame = FrameSizeForClient(client);
    // Room around the image: a tenth of the frame on each side.
    frame += QSize(frame.width() / 5, frame.height() / 5);
    return frame;
}

WindowPlaceInfo ThermoFrame::DefaultPlace(const QSize& image) const
{
    // The standard zoom, lowered where the frame would not fit the workspace at it (its status
    // bar would be cut off): the largest whole percent at which it fits, the frame then limited to
    // the workspace when even the smallest zoom does not fit.
    int percent = int(std::lround(GetImageStandardZoom(image, 1.0) * 100.0));
    QSize frame = InitialFrameSize(image, percent);
    const QWidget* workspace = parentWidget();
    const QSize usable = workspace ? workspace->size() : QSize();
    // Without a parent or an image size there is nothing to fit, and the standard zoom stands.
    if (!usable.isEmpty() && !image.isEmpty() &&
        (frame.width() > usable.width() || frame.height() > usable.height())) {
        const QSize bars = FrameSizeForClient(QSize(0, 0));
        // With a workspace of 1200 x 900, bars of 10 x 90 and a 640 x 480 image, the width allows
        // (1000 - 10) / 640 = 1.547 and the height (750 - 90) / 480 = 1.375, so the height decides
        // and gives 137%.
        const double fit = std::min((usable.width() * 5.0 / 6.0 - bars.width()) / image.width(),
                                    (usable.height() * 5.0 / 6.0 - bars.height()) / image.height());
        // Only ever lowers the standard zoom. If the bars alone exceed the room, the quotient is
        // negative and 1% is used.
        percent = std::max(1, std::min(int(std::floor(fit * 100.0)), percent));
        frame = InitialFrameSize(image, percent);
        // The estimate ignores the rounding in InitialFrameSize, so the real frame is checked and
        // lowered one percent at a time until it fits.
        while (percent > 1 && (frame.width() > usable.width() || frame.height() > usable.height()))
            frame = InitialFrameSize(image, --percent);
        frame = frame.boundedTo(usable);
    }
    WindowPlaceInfo place;
    // Stored as a ratio like any other place, so that ApplyPlace can treat default and remembered
    // places alike.
    place.dParam3 = ToRelativeZoom(percent);
    place.position = WindowPlaceInfo::Rect::FromQRect(QRect(QPoint(0, 0), frame));
    return place;
}

void ThermoFrame::ApplyInitialPlace()
{
    ThermoDoc* document = GetThermoDoc();
    // A place that was already applied wins, which makes repeated calls harmless to the user's
    // layout.
    if (m_placeApplied || !document)
        return;
    WindowPlaceInfo place;
    // A remembered place is preferred; the computed default serves only when no free one is found.
    // Without a thermogram 320 x 240 stands in for the image size.
    if (!WindowPlaceMemory::Instance().FindFreePlace(kWindowType, this, place)) {
        const CThermo* thermo = document->GetThermo(false);
        place = DefaultPlace(thermo ? thermo->GetImageRect().size() : QSize(320, 240));
    }
    ApplyPlace(place);
}

bool ThermoFrame::HasShownPlace() const
{
    // A frame that was never shown (its image failed to load) has only the default geometry of a
    // hidden widget: remembered, it would collapse the next image frame.
    return isVisible() && !isMinimized();
}

void ThermoFrame::MarkDocumentModified()
{
    if (Document* document = GetActiveDocument())
        document->SetModifiedFlag(true);
}

void ThermoFrame::OnExitSizeMove()
{
    MdiChildFrame::OnExitSizeMove();
    // The window-place memory re-collects the places; the new place is stored with the analysis.
    if (WindowPlaceMemory::Instance().OnWindowMessage(kWindowType, this,
                                                      WindowPlaceMemory::kMessageExitSizeMove))
        MarkDocumentModified();
}

void ThermoFrame::OnUserMaximizeRestore()
{
    // The maximized state is stored with the analysis.
    MarkDocumentModified();
}

// ---- Bus --------------------------------------------------------------------------------------------

void ThermoFrame::OnProjectOpened(Project&)
{
    if (ThermoDoc* document = GetThermoDoc())
        document->UpdateTitle(nullptr);
}

void ThermoFrame::OnAppMessage(const AppMessage& message)
{
    // May be null while the frame has no document yet; the cases that use it test it first.
    ThermoDoc* document = GetThermoDoc();
    switch (message.type) {
    case AppMsg::DpiChanged:
        // The bars were built once, with the frame; only their sizes follow the new resolution.
        if (m_toolBar)
            m_toolBar->setIconSize(QSize(16, 16));
        if (m_statusBar)
            m_statusBar->UpdateDpi(logicalDpiX());
        if (m_zoomAdapter)
            m_zoomAdapter->UpdateDropDownWidth();
        break;
    case AppMsg::ApplicationModeChanged:
    case AppMsg::LiveSourceAttached:
    case AppMsg::LiveSourceDetaching:
        // The button state is read afresh from the automation object rather than derived from the
        // message, so all three messages share one call.
        UpdateCloseButton();
        break;
    case AppMsg::ContentReset:
        // The places are collected only while this frame has one worth keeping.
        if (HasShownPlace())
            WindowPlaceMemory::Instance().CollectPlaces(kWindowType);
        break;
    case AppMsg::ObjectChanged:
        // The recomputed image: the pixel under a resting pointer shows its new value at once.
        if (!message.HasData() && message.param == ObjectChangeAspect::FiltersOrCorrection && document)
            UpdateCursorPanes(document);
        break;
    case AppMsg::DocumentWatchNotice:
        // The notice names its document only through the sender, so notices from other documents
        // are dropped here. The cast gives the sender part of the document, the pointer type the
        // message carries.
        if (document && message.sender == static_cast<AppMessageSender*>(document) && m_maximumLabel) {
            const CThermo* thermo = document->GetThermo(false);
            double minimum = 0.0;
            double maximum = 0.0;
            // If no extremes can be calculated, the label keeps its last text.
            if (thermo && thermo->CalculateMinMax(minimum, maximum, false)) {
                // The translated word becomes part of the format string, so the result reads
                // "Maximum: " followed by the value with its unit.
                CString caption = TranslateText("S0196", "Maximum") + ": %s";
                CString text;
                text.Format(caption.GetString(), T2SU(thermo, maximum, -1, true).GetString());
                m_maximumLabel->setText(text.toQString());
            }
        }
        break;
    case AppMsg::WindowFinderQuery:
        // Only a shown frame of the requested window type answers. The query's sender is the
        // finder that gathers the answers, and a sender of another type is ignored.
        if (message.param == kWindowType && HasShownPlace())
            if (auto* finder = dynamic_cast<WindowWithPlaceFinder*>(message.sender)) {
                WindowPlaceInfo place;
                // A frame without a document or view has no place to report and adds no answer.
                if (GetPlace(place))
                    finder->AddAnswer(this, place);
            }
        break;
    default:
        break;
    }
}

} // namespace tessaro
