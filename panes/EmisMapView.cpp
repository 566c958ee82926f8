/*
 * Shows the emissivity and background layers of a map file as two linked places, and lets the user
 * apply each layer to the document's correction or open it as an image. The pane follows the
 * document: bus messages lead to Rebuild, which asks the correction filter for its map file and
 * hands the path to ShowMapFile. The check marks are worked out from the document's state each
 * time. Which layer a file is read as depends on a type setting shared through CNorvalyTypeCMap,
 * so code that changes it puts it back on leaving.
 */
#include "panes/EmisMapView.h"

#include "analysis/AnaPointObj.h"
#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "app/CommandIds.h"
#include "app/SharedHelpers.h"
#include "corrections/EmisMap.h"
#include "document/ThermoCommandTarget.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoPicture.h"
#include "document/ThermoView.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/CDynamicEAByMap.h"
#include "panes/ToolsPanel.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CNorvalyTypeCMap.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/ValueText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>

namespace tessaro {

namespace {

// The tools panel holds the pane in its maps pane, enabled while the pane has places.
const bool registered = ToolsPanel::AddToolWindowMaker(ToolsPanel::paneMaps, [](ToolsPanel& panel) {
    auto* view = new EmisMapView(&panel); // owned by the panel
    view->CreatePane(&panel);
    // The callback answers only when places have appeared or vanished, and the answer is then the
    // new enabled state. An empty optional means that nothing changed for the panel. It captures
    // the bare view pointer, so it must not be called after the panel has destroyed the view.
    return ToolsPanel::ToolWindow{view, {}, [view](const AppMessage& message) -> std::optional<bool> {
                                      if (view->HandleAppMessage(message))
                                          return view->HasPlaces();
                                      return std::nullopt;
                                  }};
});

// The image command "Load Emissivity Map ...": offered while the image can be corrected for
// emissivity.
const bool registeredCommand = ThermoCommandTarget::AddImageCommand(
    ID_LOAD_EMISSIVITY_MAP,
    {[](ThermoView& view, ThermoDoc* document) {
         if (!document)
             return;
         const CString path(ModalRunner::ChooseOpenFile(
             &view, TranslateText("CV0603", "Load Emissivity Map").toQString(), QString(),
             TranslateText("CV0604", "All files").toQString() + QStringLiteral(" (*)")));
         if (!path.IsEmpty() && document->GetThermo())
             EmisMapView::LoadMapFile(*document, path);
     },
     [](ThermoDoc* document) { return document && CanSolveEmissivity(document->GetThermo()); }});

// The map source of the document's correction, when it is a map file.
bool DocumentMap(ThermoDoc* document, CRefcountPtr<CDynamicEAByMap>& map)
{
    // True guarantees a non-null map, which lets callers use it without a test. A null document
    // gives false.
    return document && GetEmissivityMap(document->GetFilters().GetEmissivityFilter(), map) && map;
}

// Puts the library's type to load back to the emissivity layer when the scope ends.
struct TypeToLoadReset
{
    // Goes back to the emissivity layer, not to the value found before, and as a destructor it
    // also covers early returns.
    ~TypeToLoadReset() { CNorvalyTypeCMap::SetTypeToLoad(CNorvalyTypeCMap::LayerEmissivity); }
};

} // namespace

// ---- place ------------------------------------------------------------------------------------

EmisMapViewPlace::EmisMapViewPlace(int kind, ThermoDoc* document)
    : AppMessageSubscriber(AppMessageList::Normal), m_kind(kind), m_document(document)
{
    setObjectName(kind == KindEmissivity ? QStringLiteral("EmissivityPlace")
                                         : QStringLiteral("BackgroundPlace"));
    SetEnabled(1);
}

EmisMapViewPlace::~EmisMapViewPlace()
{
    SetEnabled(0);
}

void EmisMapViewPlace::SetPane(EmisMapView* pane)
{
    m_pane = pane;
}

bool EmisMapViewPlace::LoadPicture(const CString& path)
{
    const TypeToLoadReset reset;
    // The same path yields the emissivity or the background layer depending on this setting, so it
    // must be set before the file is read.
    CNorvalyTypeCMap::SetTypeToLoad(m_kind);
    m_picture = ThermoPicture::CreateFromFile(NorvalyLoadContext{}, path);
    if (!m_picture)
        return false;
    // Stored only after a successful load; IsApplied takes an empty path as not applied.
    m_path = path;
    m_picture->ApplyFiltersStandalone(nullptr);
    return true;
}

bool EmisMapViewPlace::Create(QWidget* list)
{
    if (!m_picture || !CDialogILPlace::Create(list))
        return false;
    const CString layer = m_kind == KindEmissivity ? TranslateText("S0126", "Emissivity Map")
                                                   : TranslateText("S0127", "Background Map");
    SetCaption(QStringLiteral(" %1: %2").arg(layer.toQString(), QFileInfo(m_path.toQString()).fileName()));
    const CThermo* image = m_picture->GetThermo();
    double minimum = 0.0;
    double maximum = 0.0;
    // Without a minimum and maximum the two value lines stay unset, and the place is still
    // created.
    if (image && image->CalculateMinMax(minimum, maximum, false)) {
        const CDecimalByLocale decimal(false);
        const CString unit = ValueUnit(image);
        SetValueLine(0, (TranslateText("S0055", "Max") + FormatString(": %.2f %s", maximum, unit.GetString()))
                            .toQString());
        SetValueLine(1, (TranslateText("S0053", "Min") + FormatString(": %.2f %s", minimum, unit.GetString()))
                            .toQString());
    }
    UpdateApplyCheck();
    UpdateControls();
    return true;
}

void EmisMapViewPlace::PaintPicture(QPainter& painter, const QRect& target)
{
    if (m_picture)
        m_picture->Draw(painter, target, true, palette().color(QPalette::Window));
}

// A layer counts as applied when the correction's map comes from this very path and the array of
// this kind holds data. Both places share one path, so the array is what tells them apart.
bool EmisMapViewPlace::IsApplied() const
{
    CRefcountPtr<CDynamicEAByMap> map;
    if (m_path.IsEmpty() || !DocumentMap(m_document, map) || map->GetPath() != m_path)
        return false;
    return m_kind == KindEmissivity ? !map->GetEmissivityArray().empty() : !map->GetBackgroundArray().empty();
}

void EmisMapViewPlace::UpdateApplyCheck()
{
    SetApplyCheck(IsApplied());
}

void EmisMapViewPlace::ApplyChanged(bool checked, bool reportErrors)
{
    if (!m_document)
        return;
    const bool applied = IsApplied();
    // Already in the wanted state: only the check mark is put right. This makes it harmless for
    // UpdateControls and AnalyzeChanged to switch off a layer that is not applied.
    if (checked == applied) {
        SetApplyCheck(applied);
        return;
    }
    // One load replaces the whole map, so the partner's layer has to be asked for again or it
    // would be lost. With emissivity applied, checking background gives emissivity = true and
    // background = true. Unchecking emissivity while background is applied gives false and true.
    // The partner's state is read here, before the reset below drops the maps.
    EmisMapViewPlace* partner = m_partner.data();
    const bool partnerApplied = partner && partner->IsApplied();
    const bool emissivity =
        (checked && m_kind == KindEmissivity) || (partnerApplied && partner->m_kind == KindEmissivity);
    const bool background =
        (checked && m_kind == KindBackground) || (partnerApplied && partner->m_kind == KindBackground);
    ThermoDocCorrection correction(*m_document, nullptr);
    if (!emissivity && !background) {
        // Nothing left to apply: the maps go, and the rebuild that follows empties the pane.
        correction.ResetParameters();
        return;
    }
    // While this is set, OnAppMessage ignores messages, so the place does not update its controls
    // from the state between the reset and the finished load.
    m_busy = true;
    if (partner) {
        partner->m_busy = true;
        correction.ResetParameters();
    }
    EmisMap reader(*m_document);
    bool loaded = false;
    {
        const CWaitCursor wait;
        loaded = reader.Load(m_path, emissivity, background);
    }
    // The partner missed the messages sent while it was busy, so its check mark is brought up to
    // date by hand.
    if (partner) {
        partner->m_busy = false;
        partner->UpdateApplyCheck();
    }
    m_busy = false;
    UpdateApplyCheck();
    if (loaded)
        return;
    // The maps were dropped before the reload failed, while the places held the document's
    // announcement off: the pane follows the correction as it is now.
    if (m_pane)
        m_pane->Rebuild();
    // Only the way of reporting differs: a message box for the user's own action, a log line when
    // the program switched the layer off.
    if (reportErrors)
        PEMessageBox(reader.GetLastError(), PE_MB_ICONWARNING);
    else
        qWarning("Emissivity map %s: %s", m_path.GetString(), reader.GetLastError().GetString());
}

void EmisMapViewPlace::AnalyzeChanged(bool checked)
{
    if (!m_document)
        return;
    const TypeToLoadReset reset;
    if (checked) {
        // The layer is taken off the correction before the map itself is opened as an image. The
        // document is tested again because that change may have cleared the pointer.
        ApplyChanged(false);
        if (!m_document)
            return;
        // Remembered before the map replaces the shown image, so that unchecking can return to
        // this frame.
        m_savedFrame = m_document->GetCurrentFrame();
        // Set after ApplyChanged and directly before the file is opened, so that it opens as this
        // place's layer.
        CNorvalyTypeCMap::SetTypeToLoad(m_kind);
        m_document->ShowImageFile(m_path);
    } else {
        m_document->SelectFrame(m_savedFrame);
    }
}

void EmisMapViewPlace::UpdateControls()
{
    const CThermo* image = m_document ? m_document->GetThermo() : nullptr;
    const bool ok = CanSolveEmissivity(image);
    // A background layer also needs an image with the ambient flag. The image is dereferenced only
    // when ok is true, so this relies on CanSolveEmissivity being false for a null image.
    const bool apply = ok && (m_kind == KindEmissivity || (image->GetFlags() & CThermo::FlagAmbient) != 0);
    EnableApply(apply);
    // Switched off by the program, not the user: a map that no longer fits goes to the event log.
    if (!apply)
        ApplyChanged(false, false);
    const ThermoPicture* shown = m_document ? m_document->GetPicture() : nullptr;
    // Both places name the same file, so the path alone would check both; the layer of the shown
    // image decides which one is meant.
    SetAnalyzeCheck(shown && shown->GetPath() == m_path && CNorvalyTypeCMap::GetMapLayer(image) == m_kind);
    bool live = false;
    if (CalvetroApp* app = CalvetroApp::Get()) {
        const CApplicationMode& mode = app->GetApplicationMode();
        // Opening a map would replace the shown image, and that is not offered in realtime mode
        // with a nonzero flag. Without an application object the control stays enabled.
        live = mode.GetMode() == CApplicationMode::Realtime && mode.GetFlag() != 0;
    }
    EnableAnalyze(!live);
}

void EmisMapViewPlace::OnAppMessage(const AppMessage& message)
{
    if (m_busy || !IsCreated())
        return;
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
    case AppMsg::ApplicationModeChanged:
        UpdateControls();
        break;
    case AppMsg::ObjectChanged:
        // A change message that carries data is passed over; the pane's HandleAppMessage makes the
        // same test.
        if (message.param == ObjectChangeAspect::FiltersOrCorrection &&
            message.DataOf<AppMsg::ObjectChanged>() == nullptr)
            UpdateApplyCheck();
        break;
    default:
        break;
    }
}

// ---- pane -------------------------------------------------------------------------------------

EmisMapView::EmisMapView(QWidget* parent) : CDialogImagePlaceList(parent)
{
    setObjectName(QStringLiteral("EmisMapView"));
}

EmisMapView::~EmisMapView() = default;

ThermoDoc* EmisMapView::GetDocument() const
{
    return m_document.data();
}

bool EmisMapView::CreatePane(QWidget* parent)
{
    if (parent)
        setParent(parent);
    LayOut();
    return true;
}

EmisMapViewPlace* EmisMapView::GetMapPlace(int index) const
{
    // The cast gives null for a missing place as well as for one of another class, and ShowMapFile
    // reads null as an empty pane.
    return dynamic_cast<EmisMapViewPlace*>(GetPlace(index));
}

bool EmisMapView::HandleAppMessage(const AppMessage& message)
{
    // Compared with the state after the message, so the result is true only when the pane goes
    // from empty to filled or back. Replacing one map by another returns false, although the
    // places are new.
    const bool before = HasPlaces();
    switch (message.type) {
    case AppMsg::ContentLoaded:
        // A sender that is not a ThermoDoc unbinds the pane, and Rebuild then clears it.
        m_document = dynamic_cast<ThermoDoc*>(message.sender);
        Rebuild();
        break;
    case AppMsg::ContentReset:
        m_document = nullptr;
        Rebuild();
        break;
    case AppMsg::ObjectChanged:
        if (m_document && message.param == ObjectChangeAspect::FiltersOrCorrection &&
            message.DataOf<AppMsg::ObjectChanged>() == nullptr)
            Rebuild();
        break;
    default:
        break;
    }
    return before != HasPlaces();
}

void EmisMapView::Rebuild()
{
    CRefcountPtr<CDynamicEAByMap> map;
    // A map read from a stored filter names no file: there is nothing to show for it.
    if (!DocumentMap(m_document, map) || map->GetPath().IsEmpty()) {
        Clear();
        return;
    }
    ShowMapFile(map->GetPath());
}

void EmisMapView::ShowMapFile(const CString& path)
{
    if (EmisMapViewPlace* first = GetMapPlace(0)) {
        if (first->IsBusy())
            return;
        // Keeps the places when the same file is reported again, as after a layer was switched.
        // Building new ones would lose the frame number that AnalyzeChanged saved. Letter case is
        // ignored here.
        if (first->GetPicturePath().toQString().compare(path.toQString(), Qt::CaseInsensitive) == 0)
            return;
    }
    if (!CNorvalyTypeCMap::IsThermoPicture(path))
        return; // not a map picture: the pane stays as it was
    // The old places go before the new file is read, so a file whose emissivity layer cannot be
    // loaded leaves the pane empty. A missing background layer only leaves out the second place.
    Clear();
    auto emissivity = std::make_unique<EmisMapViewPlace>(EmisMapViewPlace::KindEmissivity, m_document);
    if (!emissivity->LoadPicture(path))
        return;
    EmisMapViewPlace* first = emissivity.get();
    first->SetPane(this);
    AddPlace(emissivity.release()); // owned by the list's window
    auto background = std::make_unique<EmisMapViewPlace>(EmisMapViewPlace::KindBackground, m_document);
    if (background->LoadPicture(path)) {
        background->SetPane(this);
        // The places are linked both ways, and only when both exist. A lone emissivity place keeps
        // a null partner, which ApplyChanged allows for.
        background->SetPartner(first);
        first->SetPartner(background.get());
        AddPlace(background.release());
    }
    LayOut();
    // Posted, not sent, so the parent lays itself out from the event loop after this call has
    // returned.
    if (QWidget* parent = parentWidget())
        QCoreApplication::postEvent(parent, new QEvent(QEvent::LayoutRequest));
}

bool EmisMapView::LoadMapFile(ThermoDoc& document, const CString& path)
{
    // The map goes to the image's correction filter: an image shown with its own parameters only
    // gets that filter first, holding those parameters.
    if (!document.GetFilters().GetEmissivityFilter())
        if (const CThermo* image = document.GetThermo())
            ThermoDocCorrection(document, nullptr).SetParameters(image->GetCorrectParameterSet(), 0);
    EmisMap reader(document);
    bool loaded = false;
    {
        const CWaitCursor wait;
        // Both layers are asked for at once. No pane is updated here: it learns of the new map
        // from the document's change message.
        loaded = reader.Load(path, true, true);
    }
    if (!loaded)
        PEMessageBox(reader.GetLastError(), PE_MB_ICONWARNING);
    return loaded;
}

} // namespace tessaro
