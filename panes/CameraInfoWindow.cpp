/*
 * Describes the current image in a grid in two stages: AddRows decides which rows the image
 * deserves, and Refresh writes their values, finding each row by its key. Bus messages end in
 * AskUpdate, which works at once in a visible window and otherwise leaves a flag for UpdateNow.
 * The data identity stored by the last Rebuild decides whether a new picture needs new rows or
 * only new values.
 */
#include "panes/CameraInfoWindow.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "app/SharedHelpers.h"
#include "corrections/DocumentFilterCommands.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "filters/AnaFilterList.h"
#include "panes/ToolsPanel.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/framework/CommandMap.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/CDialogEnter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QShowEvent>

namespace tessaro {

namespace {

// Row keys.
constexpr const char* kSystem = "id_system";
// A key ties the row that AddRows inserts to the value that Refresh writes, and OnPropertyAction
// picks the editor by it. Both sides must use the same constant.
constexpr const char* kFileName = "id_filename";
constexpr const char* kAcquisitionFrame = "id_acqusition_frame_id";
constexpr const char* kSerialNumber = "id_serial_number";
constexpr const char* kSize = "id_size";
constexpr const char* kDate = "id_date";
constexpr const char* kTime = "id_time";
constexpr const char* kTimeDelta = "id_time_delta";
constexpr const char* kCalibrationRange = "id_calibration_range";
constexpr const char* kEmissivity = "id_emissivity";
constexpr const char* kAmbient = "id_ambient";
constexpr const char* kTempOffset = "id_temp_offset";
constexpr const char* kMessage = "id_message";

// Image flags (second flag word) under which the emissivity and the ambient temperature are the
// image's own and cannot be solved for.
constexpr std::uint32_t kEmissivityFixedFlags = 0x120;
// The two masks share bit 0x100, which fixes both values; 0x20 fixes the emissivity alone and 0x40
// the ambient temperature alone. An image with only 0x20 set gets cell flag 1 on its emissivity
// row and 0 on its ambient row.
constexpr std::uint32_t kAmbientFixedFlags = 0x140;

bool Has(const CThermo& thermo, std::uint32_t flag)
{
    // Tests the first flag word; the two masks above belong to the second one, read with
    // GetFlags2.
    return (thermo.GetFlags() & flag) != 0;
}

// The tools panel holds the window in its image information pane.
const bool registered = ToolsPanel::AddToolWindowMaker(ToolsPanel::paneCameraInfo, [](ToolsPanel& panel) {
    auto* window = new CameraInfoWindow(&panel); // owned by the panel
    window->Create(&panel);
    return ToolsPanel::ToolWindow{window, {}, {}};
});

} // namespace

CameraInfoWindow::CameraInfoWindow(QWidget* parent)
    : CEntryGrid(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("CameraInfoWindow"));
    setWindowTitle(TranslateText("S0021", "Image Info").toQString());
    SetExtendedGridStyle(GridStyleLines);
    InsertColumn(0, TranslateText("S0096", "Property"), 45);
    InsertColumn(1, TranslateText("S0097", "Value"), 55);
    StretchColumns();
    ApplyMinimumWidth();
    setMaximumWidth(kMaximumWidth);
    SetCommandTarget(this);
    // The command ids used here are the ones DispatchCmdMsg maps; a new entry needs a mapping
    // there or in the base class's dispatch.
    SetContextMenuItems({{ID_EDIT_COPY, CString("M0132_Copy")},
                         {ID_EDIT_COPY_PICTURE, CString("M0167_Copy Picture")},
                         {0, CString()},
                         {ID_EDIT_EXPORT, CString("**(M0138_Export) ...")}});
    SetExportStyle(false, true, false, true);
    SetEnabled(1);
}

CameraInfoWindow::~CameraInfoWindow()
{
    SetEnabled(0);
}

bool CameraInfoWindow::Create(QWidget* parent)
{
    // The window starts hidden, so messages that arrive before it is first shown only set the
    // pending flags.
    hide();
    setParent(parent);
    // A provisional size: the minimum width from the constructor already widens it, and the first
    // Rebuild with an image replaces it.
    setGeometry(0, 0, 100, 200);
    setWindowTitle(TranslateText("S0021", "Image Info").toQString());
    return true;
}

void CameraInfoWindow::ApplyMinimumWidth()
{
    // Multiplies before dividing to keep the integer result exact: 96 dots per inch give 180, 144
    // give 270.
    setMinimumWidth(logicalDpiX() * kMinimumWidth96 / 96);
}

QSize CameraInfoWindow::sizeHint() const
{
    // The size is invalid until a Rebuild has found an image. It is kept when the document goes,
    // so the pane does not collapse in between.
    return m_viewSize.isValid() ? m_viewSize : CEntryGrid::sizeHint();
}

CThermo* CameraInfoWindow::CurrentThermo() const
{
    // The guarded pointer turns null when the document is destroyed, so callers must expect null
    // even without a preceding ContentReset.
    return m_document ? m_document->GetThermo(false) : nullptr;
}

// Never answers 0, because the address of the image itself is the last resort; 0 is thus free to
// mean that nothing is shown.
std::uintptr_t CameraInfoWindow::DataIdentity(const CThermo& thermo)
{
    // The pixel data the image holds, compared only: a live camera that refills its buffer keeps it.
    if (const void* raw = thermo.RawData())
        return reinterpret_cast<std::uintptr_t>(raw);
    if (const void* source = thermo.SourceTemperatures())
        return reinterpret_cast<std::uintptr_t>(source);
    return reinterpret_cast<std::uintptr_t>(&thermo);
}

void CameraInfoWindow::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::ContentLoaded:
        if (auto* document = dynamic_cast<ThermoDoc*>(message.sender)) {
            // The live state belongs to one document: loading new content into the same one keeps
            // it, a different document starts without it.
            if (document != m_document)
                m_liveSource = false;
            // Only binds the document. The rows are not touched until a NewCurrentPicture message
            // arrives.
            m_document = document;
        }
        break;
    case AppMsg::ContentReset:
        // The document must be let go before the update, so that Rebuild finds no image and
        // empties the grid.
        m_document = nullptr;
        m_liveSource = false;
        AskUpdate(true, RefreshScope::All);
        break;
    case AppMsg::NewCurrentPicture: {
        const CThermo* thermo = CurrentThermo();
        // Without an image the identity is 0. It then equals m_shownData if the grid is already
        // empty, and differs if rows of an earlier image are still there, which makes Rebuild
        // remove them.
        const std::uintptr_t identity = thermo ? DataIdentity(*thermo) : 0;
        if (identity == m_shownData)
            m_pictureRefresh.PictureChanged();
        else
            AskUpdate(true, RefreshScope::All);
        break;
    }
    case AppMsg::ObjectChanged:
        // Only changes sent without a data object concern this grid; of those, aspects other than
        // the two below are ignored.
        if (message.DataOf<AppMsg::ObjectChanged>() != nullptr)
            break;
        if (message.param == ObjectChangeAspect::FiltersOrCorrection)
            AskUpdate(false, RefreshScope::Correction);
        else if (message.param == ObjectChangeAspect::Dependency)
            AskUpdate(false, RefreshScope::Dependency);
        break;
    case AppMsg::LiveSourceAttached:
        // Live sources of other documents are ignored. The flag alone adds no row: the time delta
        // row appears or goes with the next Rebuild.
        if (message.sender == static_cast<AppMessageSender*>(m_document.data()))
            m_liveSource = true;
        break;
    case AppMsg::LiveSourceDetaching:
        if (message.sender == static_cast<AppMessageSender*>(m_document.data()))
            m_liveSource = false;
        break;
    case AppMsg::DpiChanged:
        // The minimum width is computed from the dots per inch, so it has to be set anew.
        ApplyMinimumWidth();
        StretchColumns();
        break;
    default:
        break;
    }
}

void CameraInfoWindow::AskUpdate(bool rebuild, RefreshScope scope)
{
    if (isVisible()) {
        // Either branch brings the visible grid up to date now, so nothing may stay pending for a
        // later UpdateNow.
        m_rebuildPending = 0;
        m_refreshPending = 0;
        if (rebuild)
            Rebuild();
        else
            Refresh(scope);
        return;
    }
    // The scope is not remembered for a hidden window. UpdateNow runs a pending refresh with scope
    // All, which includes the narrower ones.
    if (rebuild)
        m_rebuildPending = 1;
    else
        m_refreshPending = 1;
}

CEntryGrid& CameraInfoWindow::UpdateNow()
{
    const bool rebuild = m_rebuildPending != 0;
    const bool refresh = m_refreshPending != 0;
    // The flags are cleared before the work, so a request raised while it runs is kept for the
    // next call.
    m_rebuildPending = 0;
    m_refreshPending = 0;
    // A rebuild ends with a full refresh of its own, so a refresh that is pending as well needs no
    // separate run.
    if (rebuild)
        Rebuild();
    else if (refresh)
        Refresh(RefreshScope::All);
    return *this;
}

void CameraInfoWindow::showEvent(QShowEvent* event)
{
    CEntryGrid::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Qt counts a minimised window as visible, so its updates were not put off.
    if (!event->spontaneous())
        UpdateNow();
}

void CameraInfoWindow::Rebuild()
{
    // Drawing stays off while the rows are replaced; each way out of this method must switch it on
    // again.
    SetRedraw(false);
    DeleteAllRows();
    const CThermo* thermo = CurrentThermo();
    if (!thermo) {
        // Marks the grid as empty, so the next image counts as a first build and sizes the pane
        // afresh.
        m_shownData = 0;
        SetRedraw(true);
        return;
    }
    // Has to be read before m_shownData is set at the end of this method.
    const bool firstBuild = m_shownData == 0;
    AddRows(*thermo);
    // The pane grows to show every row; the tools panel lays its panes out again.
    m_viewSize = ApproximateViewSize(GetRowCount());
    // After the first build the size changes only when a dimension is too small, but then both are
    // set. If 220x260 is needed, a pane of 300x200 becomes 220x260 while one of 300x280 is left
    // alone.
    if (firstBuild || width() < m_viewSize.width() || height() < m_viewSize.height()) {
        resize(m_viewSize);
        updateGeometry();
        // Posted, not sent, so the parent lays out after this rebuild has finished; the event
        // queue owns the event.
        if (parentWidget())
            QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
    }
    // AddRows leaves the value cells empty, so all of them must be filled here.
    Refresh(RefreshScope::All);
    // From now on pictures with this data take the throttled refresh instead of a rebuild.
    m_shownData = DataIdentity(*thermo);
    SetRedraw(true);
}

void CameraInfoWindow::AddRows(const CThermo& thermo)
{
    double emissivity = 0.0;
    double ambient = 0.0;
    // Only the success of the call matters here; Refresh asks for the values again. Without it the
    // emissivity and ambient rows show their label but get no value cell to click.
    const bool corrected = m_document && m_document->GetImageEmissivity(emissivity, ambient);
    const std::uint32_t imageFlags = thermo.GetFlags2();
    auto add = [this](const char* key, const CString& label, CellKind kind, bool withCell, int flag = 0) {
        const int row = InsertRow(-1, label, CString(key));
        if (withCell)
            SetCell(row, 1, CString(), kind, flag);
    };
    add(kSystem, TranslateText("S0086", "System"), CellText, true);
    if (Has(thermo, CThermo::FlagFileName))
        add(kFileName, TranslateText("S0087", "Filename"), CellText, true);
    // Which rows exist is settled here until the next Rebuild; a value that appears later on the
    // same data has no row, and Refresh skips it.
    if (thermo.GetAcquisitionFrameIndex() != 0)
        add(kAcquisitionFrame, TranslateText("TA002396", "Acq. frame index"), CellText, true);
    if (Has(thermo, CThermo::FlagSerialNumber))
        add(kSerialNumber, TranslateText("TA000118", "Serial number"), CellText, true);
    add(kSize, TranslateText("WD0231", "Image size"), CellText, true);
    if (Has(thermo, CThermo::FlagTimeStamp)) {
        add(kDate, TranslateText("S0089", "Date"), CellEdit, true);
        add(kTime, TranslateText("S0090", "Time"), CellEdit, true);
        if (m_liveSource)
            add(kTimeDelta, TranslateText("TA002397", "Time delta"), CellText, true);
    }
    if (Has(thermo, CThermo::FlagCalibrationRange))
        add(kCalibrationRange, TranslateText("TA001647", "Calib. range"), CellText, true);
    if (Has(thermo, CThermo::FlagEmissivity))
        add(kEmissivity, EmissivityName(&thermo, false), CellAction, corrected,
            (imageFlags & kEmissivityFixedFlags) ? 1 : 0);
    if (Has(thermo, CThermo::FlagAmbient))
        add(kAmbient, TranslateText("S0093", "Amb. temp"), CellAction, corrected,
            (imageFlags & kAmbientFixedFlags) ? 1 : 0);
    add(kTempOffset, TranslateText("WD0290", "Temp. offset"), CellAction, true);
    if (Has(thermo, CThermo::FlagMessage))
        add(kMessage, TranslateText("S0095", "Message"), CellAction, true);
}

void CameraInfoWindow::Refresh(RefreshScope scope)
{
    // Called for each refresh, whether it comes from a rebuild, a filter change or the throttle
    // itself, so the throttle knows of all of them.
    m_pictureRefresh.Refreshed();
    const CThermo* thermo = CurrentThermo();
    if (!thermo)
        return;
    // Values use the point as decimal sign, whatever the locale.
    const CDecimalByLocale decimalSign(false);
    auto set = [this](const char* key, const CString& text) {
        // Rows are optional, so values can be set without asking whether the image has them; a
        // missing key is simply skipped.
        const int row = FindRowByKey(CString(key));
        if (row >= 0)
            SetCellText(row, 1, text);
    };
    const bool all = scope == RefreshScope::All;
    // These values depend on the picture alone, so filter changes leave them out. Frame index 1520
    // with counter 3 reads "1520 (+3)", and an image of 640 by 480 reads "640x480".
    if (all) {
        set(kSystem, ImageTypeName(thermo->GetImageType()));
        set(kFileName, thermo->GetFileName());
        set(kAcquisitionFrame, FormatString("%d (+%d)", int(thermo->GetAcquisitionFrameIndex()),
                                            int(thermo->GetAcquisitionCounter())));
        set(kSerialNumber, thermo->GetSerialNumber());
        set(kSize, FormatString("%dx%d", thermo->GetWidth(), thermo->GetHeight()));
        CString date;
        CString time;
        ImageTimestampDisplayString(thermo, date, time);
        set(kDate, date);
        set(kTime, time);
        // Only processing frames carry a meaningful delta; other frames keep the last one.
        if (thermo->IsProcessingFrame())
            set(kTimeDelta, FormatString("%.0f ms", thermo->GetTimeDelta()));
        const CThermoCalibration& calibration = thermo->GetCalibration();
        set(kCalibrationRange,
            FormatString("%s - %s", T2SU_NC(thermo, calibration.RangeMin, 0, false).GetString(),
                         T2SU_NC(thermo, calibration.RangeMax, 0, true).GetString()));
        set(kMessage, thermo->GetMessageText());
    }
    if (all || scope == RefreshScope::Correction) {
        double emissivity = 0.0;
        double ambient = 0.0;
        // If the document has no values to give, both cells keep their present text.
        if (m_document && m_document->GetImageEmissivity(emissivity, ambient)) {
            set(kEmissivity, FormatString("%.2f", emissivity));
            set(kAmbient, T2SU_NC(nullptr, ambient, -1, true));
        }
    }
    // The offset is computed in every scope, because filters, correction and the measurements they
    // use can all change it.
    if (m_document) {
        CString offset;
        FormatTemperatureOffsetText(offset, m_document->GetFilters(), thermo);
        set(kTempOffset, offset);
    }
}

bool CameraInfoWindow::OnPropertyChanging(int, int, const CString&)
{
    // The grid shows the image's data; nothing in it is edited here.
    return false;
}

void CameraInfoWindow::OnPropertyAction(int row, int)
{
    // The row may outlast its document, since the guarded pointer can turn null before the grid is
    // emptied.
    if (!m_document)
        return;
    const CString key = GetRowKey(row);
    // The message is handled first because it needs neither a view nor the filter commands.
    if (key == kMessage) {
        ShowMessageText(row);
        return;
    }
    // The editors are the document's filter commands, shown over the document's view.
    const QList<View*> views = m_document->GetViews();
    // A document without views has its editor opened over this window instead.
    QWidget* parent = views.isEmpty() ? static_cast<QWidget*>(this) : views.front();
    DocumentFilterCommands commands(*m_document);
    // The second argument tells which of the two cells was clicked. Nothing is written to the grid
    // here; the cell changes when a bus message leads to Refresh.
    if (key == kEmissivity || key == kAmbient)
        commands.EditCorrectionParameters(parent, key == kEmissivity);
    else if (key == kTempOffset)
        commands.EditTemperatureOffset(parent);
}

void CameraInfoWindow::ShowMessageText(int row)
{
    const CThermo* thermo = CurrentThermo();
    if (!thermo)
        return;
    CDialogEnter dialog(this, TranslateText("S0095", "Message"), thermo->GetMessageText(), true, true, 1.5,
                        3.0);
    // The box runs its own event loop, in which the image can be replaced, so the pointer taken
    // above must not be used past this point.
    if (dialog.exec() == QDialog::Accepted) {
        // The frame may have changed while the box was open.
        if (const CThermo* current = CurrentThermo())
            SetCellText(row, 1, current->GetMessageText());
    }
}

bool CameraInfoWindow::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // Built on the first call and shared by all windows of this class: it holds member functions
    // only, and the window to act on is passed with each dispatch.
    static const auto map = [] {
        CommandMap<CameraInfoWindow> built;
        built.On(ID_EDIT_COPY, &CameraInfoWindow::OnCopy)
            .On(ID_EDIT_COPY_PICTURE, &CameraInfoWindow::OnCopyPicture)
            .On(ID_EDIT_EXPORT, &CameraInfoWindow::OnExport);
        return built;
    }();
    // Commands the map does not handle go on to the base class.
    return map.Dispatch(*this, id, code, ui) || CommandTarget::DispatchCmdMsg(id, code, ui);
}

void CameraInfoWindow::OnCopy()
{
    CopyRowsAsText();
}

void CameraInfoWindow::OnCopyPicture()
{
    CopyRowsAsPicture();
}

void CameraInfoWindow::OnExport()
{
    ExportRows();
}

} // namespace tessaro
