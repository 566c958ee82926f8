#include "document/ThermoDoc.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaReferenceTempObj.h"
#include "analysis/AnaRulerObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/CalvetroApp.h"
#include "app/ScopedRestore.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/FramePictureSnapshot.h"
#include "document/ImageConnexions.h"
#include "document/PreloadImageInfo.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ShowSequenceOpenMessage.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoDocImpl.h"
#include "document/ThermoDocNotations.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterOutsideAccess.h"
#include "filters/FilterOutsideAccessImage.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/ThermoArrayStorageScope.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace tessaro {

namespace {

ThermoDoc* TheThermoDoc = nullptr;
std::atomic<int> MeasurementUpdateRateMs{500};
std::atomic<ThermoDoc::OutsideAccessMaker> OutsideAccessMakerOfDocuments{nullptr};

// The load context of the document's pictures: loaded for display, whole image.
NorvalyLoadContext PictureLoadContext()
{
    NorvalyLoadContext context;
    context.flags = NorvalyLoadContext::FlagForDisplay;
    return context;
}

// Same width, height, value mode and image kind: the document's filters and
// measurements stay valid.
bool IsSameImageLayout(ThermoPicture* a, ThermoPicture* b)
{
    if (!a || !b)
        return false;
    const CThermo* ta = a->GetThermo();
    const CThermo* tb = b->GetThermo();
    if (!ta || !tb)
        return false;
    return ta->GetWidth() == tb->GetWidth() && ta->GetHeight() == tb->GetHeight() &&
           ta->GetImageType() == tb->GetImageType() && ta->GetFlags() == tb->GetFlags() &&
           ta->IsTemperatureSelected() == tb->IsTemperatureSelected() &&
           ta->GetCalibration() == tb->GetCalibration();
}

// The outside access of one recompute: the installed maker's, else one that reads no measurement.
std::unique_ptr<FilterOutsideAccess> MakeOutsideAccess(ThermoDoc& document, CThermo* image)
{
    if (const ThermoDoc::OutsideAccessMaker maker = OutsideAccessMakerOfDocuments.load())
        if (std::unique_ptr<FilterOutsideAccess> access = maker(document, image))
            return access;
    return std::make_unique<FilterOutsideAccessImage>(image);
}

// The image shown while no real image is: an empty thermogram of the usual camera size.
CThermoPtr CreatePlaceholderThermo()
{
    return CThermo::Create(160, 120);
}

CString FileNamePart(const CString& path)
{
    return CString(QFileInfo(path.toQString()).fileName());
}

} // namespace

void CollectObjectsUpdateArea(ObjectsUpdateArea& area, const std::vector<AnaObject*>& objects)
{
    area.Clear();
    for (AnaObject* object : objects) {
        if (!object) {
            area.full = true;
            return;
        }
        const int family = GetAnaObjectFamily(object);
        if (family == AnaFamilySpot || family == AnaFamilyLine || family == AnaFamilyArea)
            area.rect = area.rect.united(GetAnaObjectBoundingRect(*object));
    }
}

void CollectObjectUpdateArea(ObjectsUpdateArea& area, AnaObject* object)
{
    CollectObjectsUpdateArea(area, std::vector<AnaObject*>{object});
}

ThermoDoc* GetThermoDocInstance()
{
    return TheThermoDoc;
}

void ThermoDoc::SetOutsideAccessMaker(OutsideAccessMaker maker)
{
    OutsideAccessMakerOfDocuments.store(maker);
}

int ThermoDoc::GetMeasurementUpdateRateMs()
{
    return MeasurementUpdateRateMs.load();
}

void ThermoDoc::SetMeasurementUpdateRateMs(int rate)
{
    MeasurementUpdateRateMs.store(rate > 0 ? rate : 1);
}

ThermoDoc::ThermoDoc() : AppMessageSubscriber(AppMessageList::Normal)
{
    m_impl = std::make_unique<ThermoDocImpl>(*this);
    m_impl->SetSortOrder(ImageSequence::ReadDefaultSortOrder());
    const int rate =
        AppConfig::GetInt("RealtimeSupply", "MeasurementUpdateRateMs", GetMeasurementUpdateRateMs());
    SetMeasurementUpdateRateMs(rate);
    // The first due check finds the measurements due.
    m_measurementTicks.AdjustStart(-GetMeasurementUpdateRateMs());
    TheThermoDoc = this;
    m_coordinateSystem.AddSink(*this);
    SetEnabled(1);
    // Last, so that every extension finds the whole document.
    m_impl->m_extensions.CreateAll(*this);
}

ThermoDoc::~ThermoDoc()
{
    if (TheThermoDoc == this)
        TheThermoDoc = nullptr;
    // The document's own bus messages stop before its members go.
    SetMuted(1);
    SetEnabled(0);
    m_coordinateSystem.RemoveSink(*this);
    // The extensions go while the document is whole: one that stops a live camera changes the
    // application mode, and the listeners of that message still read the document's sequence.
    GetExtensions().DestroyAll();
    m_impl.reset();
}

ImageSequence& ThermoDoc::GetImageSequence()
{
    return *m_impl;
}

const ImageSequence& ThermoDoc::GetImageSequence() const
{
    return *m_impl;
}

AnaFilterList& ThermoDoc::GetFilters()
{
    return m_impl->m_filters;
}

ImageWorkflow* ThermoDoc::GetWorkflow() const
{
    return m_impl->GetWorkflow().Get();
}

UndoManager& ThermoDoc::GetUndoManager()
{
    return m_impl->m_undoManager;
}

AnalysisObjects& ThermoDoc::GetAnalysisObjects()
{
    return m_impl->m_objects;
}

ThermoDocExtensions& ThermoDoc::GetExtensions()
{
    return m_impl->m_extensions;
}

const ThermoDocExtensions& ThermoDoc::GetExtensions() const
{
    return m_impl->m_extensions;
}

ThermoDocWatch& ThermoDoc::GetWatch()
{
    return m_impl->m_watch;
}

CCollection& ThermoDoc::GetCollection()
{
    return m_impl->m_collection;
}

SequencePalScaleFrontEnd& ThermoDoc::GetSequencePalScaleFrontEnd()
{
    return SequencePalScaleFrontEnd::ForDocument(*this);
}

const CReferenceTemperature& ThermoDoc::GetReferenceTemperature() const
{
    return m_impl->m_referenceTemperature;
}

ThermoPicture* ThermoDoc::GetPicture() const
{
    if (m_currentPicture)
        return m_currentPicture.Get();
    // The placeholder shown while no image is loaded, made when first asked for: a document
    // opened with an image never computes it.
    if (!m_placeholderPicture)
        if (CThermoPtr placeholder = CreatePlaceholderThermo())
            m_placeholderPicture = ThermoPicture::CreateFromThermo(placeholder);
    return m_placeholderPicture.Get();
}

CPreloadImage* ThermoDoc::GetPreloadImage(bool evenOutside) const
{
    return (m_currentFrame != -1 || evenOutside) ? m_currentImage.Get() : nullptr;
}

CThermo* ThermoDoc::GetThermo(bool prepare) const
{
    ThermoPicture* picture = GetPicture();
    if (!picture)
        return nullptr;
    return prepare ? picture->GetDisplayThermo(true) : picture->GetThermo();
}

std::uint32_t ThermoDoc::GetSuperFrameMask() const
{
    if (m_superFrameMask != 0)
        return m_superFrameMask;
    // The stored 0 means every sub-frame of the current thermogram (a plain image has one).
    const CThermo* thermo = GetThermo();
    return CThermo::AllSubFramesMask(thermo ? thermo->GetSubFrameCount() : 1);
}

bool ThermoDoc::IsSequenceWorkflow() const
{
    const ImageWorkflow* workflow = GetWorkflow();
    return workflow && workflow->IsSequence();
}

bool ThermoDoc::IsPlaceholderImage() const
{
    if (m_currentFrame == -1 || !m_currentPicture)
        return true;
    return GetImageSourceName().Left(1) == "*";
}

bool ThermoDoc::HasNonRadiometricFilter() const
{
    if (m_impl->m_filters.HasNonRadiometricFilter())
        return true;
    for (AnaObject* object : m_impl->m_objects.GetObjects())
        if (const AnaFilterList* list = object->GetFilters(); list && list->HasNonRadiometricFilter())
            return true;
    return false;
}

CString ThermoDoc::GetImageSourceName() const
{
    if (m_currentImage)
        return m_currentImage->GetPath();
    return m_currentPicture ? m_currentPicture->GetPath() : CString();
}

CString ThermoDoc::GetImageFileName() const
{
    return FileNamePart(GetImageSourceName());
}

CString ThermoDoc::GetImageDisplayName(CPreloadImage* image) const
{
    CPreloadImage* shown = image ? image : m_currentImage.Get();
    if (!shown)
        return TranslateText("CV0001", "Empty"); // "CV" keys are this program's own additions
    const CString path = shown->GetPath();
    if (shown->PreImageClassId() == CPreloadImage::ClassSequence) {
        CString name;
        name.Format("%s #%d", FileNamePart(path).GetString(), shown->GetFrameIndex() + 1);
        return name;
    }
    const CString file = FileNamePart(path);
    return file.IsEmpty() ? path : file;
}

std::optional<NorvalyAutomationState> ThermoDoc::GetAutomationState() const
{
    const CThermo* current = GetThermo(false);
    if (current && current->IsProcessingFrame())
        return current->GetAutomationState();
    if (const CThermoPtr last = GetImageSequence().GetLastThermo())
        return last->GetAutomationState();
    return std::nullopt;
}

bool ThermoDoc::GetImageEmissivity(double& emissivity, double& ambient) const
{
    const AnaFilter* filter = m_impl->m_filters.GetEmissivityFilter();
    const CCorrectParameterSet* parameters = filter ? filter->GetCorrectParameterSet() : nullptr;
    if (!parameters)
        return false;
    emissivity = parameters->GetEmissivity();
    ambient = parameters->GetAmbient();
    return true;
}

const CString& ThermoDoc::GetNoteText() const
{
    static const CString none;
    const auto* notations = GetExtension<ThermoDocNotations>();
    return notations && notations->Peek() ? notations->Peek()->GetEditValue() : none;
}

void ThermoDoc::SetNoteText(const CString& text)
{
    CLegacyNotations& notations = GetLegacyNotations();
    notations.SetReadOnly(false);
    notations.SetEditValue(text);
}

CLegacyNotations& ThermoDoc::GetLegacyNotations()
{
    return GetExtensions().Get<ThermoDocNotations>()->Get();
}

void ThermoDoc::SetLegacyNotations(std::unique_ptr<CLegacyNotations> notations, bool replaceAll)
{
    GetExtensions().Get<ThermoDocNotations>()->Set(std::move(notations), replaceAll);
}

bool ThermoDoc::GetVisualLayerInfo(CNorvalyVisualLayerInfo& info) const
{
    info = m_impl->m_visualLayerInfo;
    return m_impl->m_visualLayerSet;
}

// ---- Frame selection
// ----------------------------------------------------------------------

bool ThermoDoc::ClampFrameIndex(int& index) const
{
    const int count = m_impl->GetCount();
    if (count <= 0)
        return false;
    index = std::clamp(index, 0, count - 1);
    return true;
}

void ThermoDoc::CheckMeasurementDue(int& full) const
{
    if (full == -1)
        full = m_measurementTicks.IsElapsed(GetMeasurementUpdateRateMs()) ? 1 : 0;
}

bool ThermoDoc::SelectFrameLive(int index, int full)
{
    CheckMeasurementDue(full);
    return SelectFrameEx({index, false, true, full});
}

CRefcountPtr<ThermoPicture> ThermoDoc::CreatePicture(CPreloadImage* image, const NorvalyLoadContext& context)
{
    if (!image)
        return nullptr;
    CRefcountPtr<ThermoPicture> picture;
    {
        // The picture's arrays get their storage only: making the picture and setting its
        // parameters would fill them once for each step. They are written once, below.
        const ThermoArrayStorageScope storageOnly(true, ThermoArrayStorageScope::Entries::Unset);
        picture = ThermoPicture::CreateFromPreloadImage(context, image);
        if (!picture)
            return nullptr;
        // The sub-frames the document selects and the document's correction parameters.
        const AnaFilter* emissivity = m_impl->m_filters.GetEmissivityFilter();
        FramePictureSnapshot::PreparePicture(*picture, m_superFrameMask,
                                             emissivity ? emissivity->GetCorrectParameterSet() : nullptr);
    }
    // Computed with the parameters set above; or, within the caller's storage scope (its filter
    // run computes every pixel next), filled as that scope asks. Temperatures that these
    // parameters leave as they were measured (a float TIFF as it is) are the arrays' values
    // already: the arrays read them, and a large image gets no storage to fill for them.
    CThermo& thermo = *picture->GetThermo();
    if (thermo.GetRawValueOffset() != 0.0 || !thermo.ShareSourceAsArrays(thermo.GetCorrectParameterSet()))
        thermo.Recalculate();
    return picture;
}

CRefcountPtr<ThermoPicture> ThermoDoc::CreateFramePicture(int index, const NorvalyLoadContext& context)
{
    return CreatePicture(m_impl->GetImage(index), context);
}

bool ThermoDoc::LoadFrame(int index, CPreloadImagePtr& image, CRefcountPtr<ThermoPicture>& picture)
{
    CPreloadImage* frame = m_impl->GetImage(index);
    CRefcountPtr<ThermoPicture> created = frame ? CreatePicture(frame, PictureLoadContext()) : nullptr;
    if (!created) {
        // A damaged frame stays where it is: stepping never changes the sequence, and the frame
        // shown so far stays shown.
        CString text;
        text.Format("The frame %s cannot be read.", m_impl->GetImageName(index).GetString());
        SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
        return false;
    }
    image = frame;
    picture = created;
    return true;
}

bool ThermoDoc::SelectFrameEx(SelectArgs args)
{
    if (m_busy)
        return false;
    const ScopedRestore<int> busy(m_busy, 1); // cleared on every way out

    int index = args.index;
    if (!ClampFrameIndex(index))
        return false;
    int full = args.full;
    CheckMeasurementDue(full);
    CPreloadImagePtr image;
    CRefcountPtr<ThermoPicture> picture;
    {
        // A full request ends in the filters' full run (UpdatePictureFilters), which writes
        // every entry of the picture's arrays from its data: they need no values before.
        const ThermoArrayStorageScope storageOnly(full == 1);
        if (!LoadFrame(index, image, picture))
            return false;
    }
    const bool recompute = full == 1 || !IsSameImageLayout(picture.Get(), m_currentPicture.Get());
    {
        // With a full run to come, leaving the frame and loading the new frame's collection
        // recompute nothing: the picture left is dropped, and the full run computes the new
        // picture and measures every object once.
        const ScopedRestore<int> held(m_recomputesHeld, recompute ? 1 : m_recomputesHeld);
        if (!args.noLeave)
            NotifyFrameLeaving();
        m_currentImage = image;
        m_currentPicture = picture;
        m_currentFrame = index;
        SetDocumentPath(image->GetPath());
        // The frame's own collection (or the reset of the collection) comes first: the filters
        // run with what it brings, and where it brings no correction the image's own parameters
        // become the document's. The other way round the reset would take away the image's
        // correction.
        BeginPictureChange(args.noLeave, args.live, recompute);
    }
    UpdatePictureFilters(recompute);
    EndPictureChange(args.live, recompute);
    if (recompute)
        UpdateTitle(nullptr);
    return true;
}

bool ThermoDoc::SelectFrameAt(const CDateTime& time)
{
    int index = -1;
    if (!m_impl->FindNearestByTime(time, &index) || index < 0)
        return false;
    return SelectFrame(index);
}

bool ThermoDoc::ShowLiveImage(const CPreloadImagePtr& image, int full)
{
    if (m_busy || !image)
        return false;
    const ScopedRestore<int> busy(m_busy, 1); // cleared on every way out
    CheckMeasurementDue(full);
    CRefcountPtr<ThermoPicture> picture;
    {
        const ThermoArrayStorageScope storageOnly(full == 1); // the full run below writes them
        picture = CreatePicture(image.Get(), PictureLoadContext());
    }
    if (!picture)
        return false;
    MakeOutsideImageCurrent(image, picture);
    UpdatePictureFilters(full == 1);
    OnPictureChanged(false, true, full == 1);
    if (full == 1)
        UpdateTitle(image.Get());
    return true;
}

void ThermoDoc::MakeOutsideImageCurrent(const CPreloadImagePtr& image,
                                        const CRefcountPtr<ThermoPicture>& picture)
{
    NotifyFrameLeaving();
    m_currentImage = image;
    m_currentPicture = picture;
    m_currentFrame = -1;
}

bool ThermoDoc::ShowImageFile(const CString& path)
{
    if (m_busy || !CNorvaly::IsThermoPicture(path))
        return false;
    const ScopedRestore<int> busy(m_busy, 1); // cleared on every way out
    CPreloadImagePtr image = CPreloadImage::CreateSingleImage(path);
    CRefcountPtr<ThermoPicture> picture;
    if (image) {
        const ThermoArrayStorageScope storageOnly; // the full run below writes them
        picture = CreatePicture(image.Get(), PictureLoadContext());
    }
    if (!picture)
        return false;
    MakeOutsideImageCurrent(image, picture);
    UpdatePictureFilters(true);
    SetDocumentPath(path);
    OnPictureChanged(true, false, true);
    UpdateTitle(nullptr);
    return true;
}

void ThermoDoc::RefreshPicture()
{
    if (!m_currentPicture)
        return;
    UpdatePictureFilters(true);
    OnPictureChanged(true, false, true);
    UpdateTitle(nullptr);
}

void ThermoDoc::SetDocumentPath(const CString& path)
{
    // The path follows the shown frame; the title is the document's own
    // (SetTitleText).
    const CString title = GetTitle();
    Document::SetPathName(path, false);
    Document::SetTitle(title);
}

void ThermoDoc::RunFullRecompute()
{
    EnsurePixelsInfo();
    if (m_currentPicture) {
        const std::unique_ptr<FilterOutsideAccess> access =
            MakeOutsideAccess(*this, m_currentPicture->GetThermo());
        m_currentPicture->UpdateFilters(m_impl->m_objects.GetObjects(), m_impl->m_filters, *access, true, 1);
    }
    m_measurementsUpToDate = 1;
    m_measurementTicks.Start();
}

void ThermoDoc::RunDisplayFilters()
{
    // CreatePicture applied the correction; any other image filter (a subtraction, a smoothing)
    // runs on every shown frame, else a filtered live or played image would alternate between
    // filtered and raw frames. Measurements wait for the next full recompute.
    const std::vector<AnaFilterPtr>& filters = m_impl->m_filters.GetFilters();
    const bool beyondCorrection = std::any_of(filters.begin(), filters.end(), [](const AnaFilterPtr& filter) {
        return filter && filter->GetClassId() != AnaFilterList::EmissivityClassId;
    });
    if (!m_currentPicture || !beyondCorrection)
        return;
    EnsurePixelsInfo();
    const std::unique_ptr<FilterOutsideAccess> access =
        MakeOutsideAccess(*this, m_currentPicture->GetThermo());
    m_currentPicture->UpdateImageFilters(m_impl->m_filters, *access);
}

void ThermoDoc::UpdatePictureFilters(bool full)
{
    // Nothing done here reaches the bus.
    const std::int32_t muted = IsMuted();
    SetMuted(1);
    // With the image's correction parameters in place, a picture without a full request is shown
    // with the values it was created with (CreatePicture applied the parameters) and the filters
    // and measurements are recomputed later by the measurement timer. Parameter sets carry no
    // image kind here, so every set fits every image: comparing the set with the thermogram's
    // would throw away the user's parameters whenever they differ.
    const AnaFilter* emissivity = m_impl->m_filters.GetEmissivityFilter();
    if (emissivity && emissivity->GetCorrectParameterSet()) {
        if (full) {
            RunFullRecompute();
        } else {
            m_measurementsUpToDate = 0;
            RunDisplayFilters();
        }
    } else {
        ApplyDefaultCorrection(emissivity != nullptr);
    }
    SetMuted(muted);
}

void ThermoDoc::ApplyDefaultCorrection(bool hasEmissivityFilter)
{
    // The image's own parameters become the document's: the correction record creates the
    // emissivity filter and recomputes the whole picture.
    bool applied = false;
    if (CThermo* thermo = GetThermo(); thermo && !hasEmissivityFilter) {
        // The picture was made with the correction in place then (a frame left with its own
        // collection's correction): the image's own parameters are those of the frame's loaded
        // thermogram, of which the picture holds a copy.
        const CThermoPtr own =
            m_currentImage && m_currentImage->IsLoaded() ? m_currentImage->GetThermo() : nullptr;
        const CCorrectParameterSet parameters(own && own->IsValidImage() ? *own : *thermo);
        applied = ThermoDocCorrection(*this).Apply(parameters, 0);
    }
    if (!applied)
        RunFullRecompute();
    m_measurementsUpToDate = 1;
    m_measurementTicks.Start();
}

void ThermoDoc::EnsurePixelsInfo()
{
    // Per-pixel emissivity and ambient are kept where the image's emissivity filter takes them
    // from a per-pixel source (a map or the adaptive source).
    const auto* emissivity =
        dynamic_cast<const AnaFilterEmissivity*>(m_impl->m_filters.GetEmissivityFilter());
    CThermo* thermo = GetThermo();
    if (emissivity && emissivity->HasDynamicEA() && thermo && !thermo->HasPixelsInfo())
        thermo->AllocPixelsInfo();
}

void ThermoDoc::OnPictureChanged(bool noLeave, bool live, bool full)
{
    BeginPictureChange(noLeave, live, full);
    EndPictureChange(live, full);
}

void ThermoDoc::BeginPictureChange(bool noLeave, bool live, bool full)
{
    m_liveDisplay = live ? 1 : 0;
    // The palette-scale front end holds back its own updates until the change has ended, so a
    // frame change recomputes the range once.
    GetSequencePalScaleFrontEnd().Freeze();
    NotifyContentLoaded(noLeave);
    if (!noLeave) {
        if (ImageWorkflowPtr workflow = m_impl->GetWorkflow())
            workflow->OnFrameChanged(*this, m_currentImage.Get(), !full);
    }
}

void ThermoDoc::EndPictureChange(bool live, bool full)
{
    GetSequencePalScaleFrontEnd().OnPictureChanged(m_currentPicture.Get(), live, full);
    Send(AppMsg::CurrentPictureChanged, 0, nullptr);
    if (full)
        Send(AppMsg::NewCurrentPicture, live ? 1 : 0, nullptr);
    Send(AppMsg::CurrentFrameIndexChanged, m_currentFrame, nullptr);
    UpdateAllViews(nullptr, full ? HintPictureFull : HintPictureNotFull);
}

void ThermoDoc::NotifyFrameLeaving()
{
    if (!m_currentImage)
        return;
    const int left = m_currentFrame;
    CPreloadImagePtr image = m_currentImage;
    Send(AppMsg::FrameLeaving, 0, nullptr);
    Send(AppMsg::FrameLeft, 0, nullptr);
    if (left != -1) {
        if (ImageWorkflowPtr workflow = m_impl->GetWorkflow())
            workflow->OnFrameLeaving(*this, image.Get());
    }
}

void ThermoDoc::NotifyContentLoaded(bool noLeave)
{
    if (!m_contentIsNew)
        return;
    Send(AppMsg::ContentLoading, 0, nullptr);
    if (!noLeave) {
        m_contentIsNew = 0;
        if (ImageWorkflowPtr workflow = m_impl->GetWorkflow())
            workflow->OnContentLoaded(*this);
    }
    // The loaded rulers calibrate the image (none: pixels).
    CalibrateCoordinateSystem(m_impl->m_objects.GetObjects(), nullptr, nullptr, m_coordinateSystem);
    // An image that carries a reference temperature brings it into force.
    if (const CThermo* thermo = GetThermo(); thermo &&
                                             (thermo->GetFlags() & CThermo::FlagReferenceTemperature) &&
                                             !GetReferenceTemperature().IsEnabled()) {
        CReferenceTemperature stored;
        stored.enabled = true;
        stored.temperature = thermo->GetStoredReferenceTemperature();
        SetReferenceTemperature(stored);
    }
    Send(AppMsg::ContentLoaded, 0, nullptr);
}

void ThermoDoc::ResetContent()
{
    m_contentIsNew = 1;
    if (m_impl->GetCount() > 0) {
        if (ImageWorkflowPtr workflow = m_impl->GetWorkflow())
            workflow->OnContentReset(*this);
        Send(AppMsg::ContentReset, 0, nullptr);
        m_currentFrame = -1;
    }
}

void ThermoDoc::OnFramesInserted()
{
    int index = m_currentFrame;
    if (index < 0)
        return;
    for (const int inserted : m_impl->GetChangedIndices()) {
        if (index < inserted)
            break;
        ++index;
    }
    if (index != m_currentFrame) {
        m_currentFrame = index;
        Send(AppMsg::CurrentFrameIndexChanged, m_currentFrame, nullptr);
    }
}

void ThermoDoc::OnFramesRemoving()
{
    int below = 0;
    for (const int removed : m_impl->GetChangedIndices())
        if (removed < m_currentFrame)
            ++below;
    m_indexAfterRemoval = m_currentFrame - below;
}

void ThermoDoc::OnSequenceCleared(int flag)
{
    if (!flag)
        return;
    ImageSequence::WriteDefaultSortOrder(m_impl->GetSortOrder());
    NotifyFrameLeaving();
    ResetContent();
    m_impl->m_objects.Clear();
}

void ThermoDoc::OnMeasurementTimer()
{
    if (m_measurementsUpToDate || m_busy)
        return;
    if (m_measurementTicks.IsElapsed(2 * std::int64_t(GetMeasurementUpdateRateMs())))
        RefreshPicture();
}

// ---- Loading
// ------------------------------------------------------------------------------

bool ThermoDoc::LoadPreloadImage(const LoadArgs& args)
{
    if (!args.image)
        return false;
    CPreloadImageList list{args.image};
    m_impl->RemoveKnownImages(list);
    const CString keptName = PreloadImageInfo::GetName(*args.image);
    bool replaced = false;
    if (!list.empty()) {
        if (!m_impl->AppendImages(list, args.workflowKind)) {
            if (args.ask && !PESilent(0, 0) && ShowSequenceOpenMessage(SequenceOpenCloseCurrent) != PE_IDYES)
                return false;
            // The open content goes; unsaved analysis must not go with it unnoticed.
            ImageWorkflowPtr workflow = m_impl->GetWorkflow();
            if (workflow && workflow->IsModified(*this) && !workflow->SaveModified(*this, 0, args.ask)) {
                SystemLog::Instance().Error("The open images were not replaced: their "
                                            "analysis changes could not be saved.",
                                            CDateTime::GetUTCSystemTime());
                return false;
            }
            SetModifiedFlag(false);
            m_impl->Clear();
            if (!m_impl->AppendImages(list, args.workflowKind))
                return false;
            replaced = true;
        }
    }
    int index = -1;
    if (!m_impl->FindImageByName(keptName, &index))
        return true;
    if (index >= 0 && (replaced || index != m_currentFrame))
        return SelectFrame(index);
    return true;
}

// ---- Changes
// --------------------------------------------------------------------------------

void ThermoDoc::UpdateObjects(ObjectsUpdateArea area, const std::vector<AnaObject*>& objects)
{
    m_lastRecomputedArea = QRect();
    if (!m_currentPicture || m_recomputesHeld)
        return;
    ObjectsUpdateArea collected;
    CollectObjectsUpdateArea(collected, objects);
    area.Union(collected);
    CThermo* thermo = m_currentPicture->GetThermo();
    const QRect imageRect = thermo ? thermo->GetImageRect() : QRect();
    if (area.full || !m_measurementsUpToDate) {
        RunFullRecompute();
        m_lastRecomputedArea = imageRect;
    } else if (!area.rect.isEmpty() || !objects.empty()) {
        std::vector<AnaObject*> affected;
        for (AnaObject* object : m_impl->m_objects.GetObjects()) {
            const int family = GetAnaObjectFamily(object);
            if (family != AnaFamilySpot && family != AnaFamilyLine && family != AnaFamilyArea)
                continue;
            if (GetAnaObjectBoundingRect(*object).intersects(area.rect) ||
                std::find(objects.begin(), objects.end(), object) != objects.end())
                affected.push_back(object);
        }
        const std::unique_ptr<FilterOutsideAccess> access =
            MakeOutsideAccess(*this, m_currentPicture->GetThermo());
        m_currentPicture->UpdateFiltersInRect(area.rect, affected, m_impl->m_filters, *access);
        m_lastRecomputedArea = area.rect.isEmpty() ? imageRect : area.rect;
    }
    if (!m_lastRecomputedArea.isEmpty())
        Send(AppMsg::ObjectValuesRecomputed, area.full ? 1 : 0, nullptr);
}

void ThermoDoc::UpdateObject(ObjectsUpdateArea area, AnaObject* object)
{
    UpdateObjects(area, std::vector<AnaObject*>{object});
}

void ThermoDoc::OnCoordinateSystemChanged(const CCoordinateSystem&)
{
    Send(AppMsg::CoordinateSystemChanged, 0, nullptr);
}

void ThermoDoc::SetReferenceTemperature(const CReferenceTemperature& value)
{
    // Exactly one reference-temperature object exists while the reference is enabled.
    m_impl->m_referenceTemperature = value;
    AnaObject* object = m_impl->m_objects.FindFirst([](const AnaObject* o) { return IsReferenceObject(o); });
    if (value.IsEnabled() && !object) {
        if (AnaObjectOwner* owner = GetExtension<AnaObjectOwner>()) {
            auto created = std::make_unique<AnaReferenceTempObj>(owner);
            AnaObject* raw = created.get();
            m_impl->m_objects.Add(std::move(created));
            UpdateObject(ObjectsUpdateArea(), raw);
            Send<AppMsg::ObjectAdded>(0, raw);
        }
    } else if (!value.IsEnabled()) {
        if (object) {
            ObjectsUpdateArea area;
            CollectObjectUpdateArea(area, object);
            m_impl->m_objects.SetCurrentObject(nullptr, true, true);
            m_impl->m_objects.Remove(object, true, true);
            UpdateObject(area, nullptr);
        }
    }
    Send(AppMsg::ReferenceTemperatureSet, 0, nullptr);
}

void ThermoDoc::SetSuperFrameMask(std::uint32_t mask)
{
    if (mask == m_superFrameMask)
        return;
    m_superFrameMask = mask;
    // The current thermogram combines only the selected sub-frames from now on; the filters run
    // again over its new values.
    if (CThermo* thermo = GetThermo(); thermo && thermo->HasSubFrames()) {
        thermo->SetSubFrameMask(mask);
        UpdatePictureFilters(true);
    }
    UpdateObject(ObjectsUpdateArea(), nullptr);
    UpdateAllViews(nullptr, HintPictureFull);
    Send(AppMsg::SubFrameMaskChanged, 0, nullptr);
}

void ThermoDoc::SetVisualLayerInfo(const CNorvalyVisualLayerInfo& info, bool byUser)
{
    if (!byUser && m_impl->m_visualLayerSet && info == m_impl->m_visualLayerInfo)
        return;
    m_impl->m_visualLayerInfo = info;
    m_impl->m_visualLayerSet = true;
    if (byUser)
        SetModifiedFlag(true);
    Send(AppMsg::VisualLayerChanged, 0, nullptr);
    UpdateAllViews(nullptr, HintVisualLayer);
}

void ThermoDoc::ResetVisualLayerInfo()
{
    m_impl->m_visualLayerSet = false;
    m_impl->m_visualLayerInfo = CNorvalyVisualLayerInfo();
}

void ThermoDoc::SetTitleText(const CString& name)
{
    CString caption = TranslateText("TA001797", "Image");
    CString title;
    title.Format("%s - [%s]", name.GetString(), caption.GetString());
    SetTitle(title);
}

void ThermoDoc::UpdateTitle(CPreloadImage* image)
{
    SetTitleText(GetImageDisplayName(image));
}

void ThermoDoc::UpdateTitleForFrame(int index)
{
    UpdateTitle(m_impl->GetImage(index));
}

// ---- Framework
// ------------------------------------------------------------------------------

bool ThermoDoc::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // Extensions of higher subsystems answer their commands first (the diagram commands).
    if (m_impl->m_extensions.OnCmdMsg(id, code, ui))
        return true;
    return Document::OnCmdMsg(id, code, ui);
}

bool ThermoDoc::OnOpenDocument(const CString& path)
{
    if (CalvetroApp* app = CalvetroApp::Get();
        app && app->GetApplicationMode().GetMode() != CApplicationMode::Analysis)
        return false;
    m_openedFromPath = path.IsEmpty() ? 0 : 1;
    bool loaded = true;
    if (!path.IsEmpty()) {
        if (FileNamePart(path).toQString().compare(PlaceholderFileName, Qt::CaseInsensitive) == 0) {
            loaded = LoadPlaceholder(WorkflowKindSingleFrame);
        } else {
            CPreloadImagePtr image = CPreloadImage::CreateSingleImage(path);
            loaded = image && LoadPreloadImage({image, false, WorkflowKindSingleFrame});
        }
    }
    if (!loaded)
        return false;
    if (!m_currentPicture)
        return LoadPlaceholder(WorkflowKindSingleFrame);
    return true;
}

bool ThermoDoc::LoadPlaceholder(int workflowKind)
{
    CThermoPtr thermo = CreatePlaceholderThermo();
    if (!thermo)
        return false;
    CRefcountPtr<CPreMemoryImage> image = CPreMemoryImage::Create(thermo);
    image->SetSingleImagePath("*\\Placeholder");
    return LoadPreloadImage({CPreloadImagePtr(image), false, workflowKind});
}

void ThermoDoc::OnCloseDocument()
{
    if (m_skipNextClose) {
        m_skipNextClose = 0;
        return;
    }
    {
        // Clearing takes the collection away; the picture of a closing document is not
        // recomputed for it.
        const ScopedRestore<int> held(m_recomputesHeld, 1);
        m_impl->Clear();
    }
    // A closed document is no longer the current one, even while its deletion is still pending:
    // whoever asks next finds no document (or the one opened after it).
    if (TheThermoDoc == this)
        TheThermoDoc = nullptr;
    Document::OnCloseDocument();
}

bool ThermoDoc::SaveModified()
{
    ImageWorkflowPtr workflow = m_impl->GetWorkflow();
    if (!workflow)
        return true;
    return workflow->SaveModified(*this, 0, !PESilent(0, 0));
}

// ---- Bus
// ------------------------------------------------------------------------------------

void ThermoDoc::OnAppMessage(const AppMessage& message)
{
    const bool fromSequence = message.sender == static_cast<AppMessageSender*>(m_impl.get());
    switch (message.type) {
    case AppMsg::FramesInserted:
        if (fromSequence)
            OnFramesInserted();
        break;
    case AppMsg::FramesRemoving:
        if (fromSequence)
            OnFramesRemoving();
        break;
    case AppMsg::FramesRemoved:
        if (fromSequence && m_currentFrame >= 0 && m_currentFrame != m_indexAfterRemoval) {
            m_currentFrame = m_indexAfterRemoval;
            Send(AppMsg::CurrentFrameIndexChanged, m_currentFrame, nullptr);
        }
        break;
    case AppMsg::SequenceSorted:
        if (fromSequence)
            SelectFrame(m_currentFrame);
        break;
    case AppMsg::SequenceClearing:
        if (fromSequence)
            OnSequenceCleared(1);
        break;
    case AppMsg::ApplicationModeChanged:
    case AppMsg::CurrentObjectChanged:
        UpdateTitle(nullptr);
        break;
    case AppMsg::ObjectChanged:
        if (AnaObject* object = message.DataOf<AppMsg::ObjectChanged>();
            message.param != 0 && GetAnaObjectFamily(object) == AnaFamilyRuler)
            CalibrateCoordinateSystem(m_impl->m_objects.GetObjects(), nullptr,
                                      dynamic_cast<AnaRulerObj*>(object), m_coordinateSystem);
        break;
    case AppMsg::ObjectAdded:
        if (GetAnaObjectFamily(message.DataOf<AppMsg::ObjectAdded>()) == AnaFamilyRuler)
            CalibrateCoordinateSystem(m_impl->m_objects.GetObjects(), nullptr,
                                      dynamic_cast<AnaRulerObj*>(message.DataOf<AppMsg::ObjectAdded>()),
                                      m_coordinateSystem);
        if (IsReferenceObject(message.DataOf<AppMsg::ObjectAdded>()) &&
            !GetReferenceTemperature().IsEnabled()) {
            CReferenceTemperature value = GetReferenceTemperature();
            value.enabled = true;
            SetReferenceTemperature(value);
        }
        break;
    case AppMsg::ObjectRemoved:
        // Once a batch of removals has left the collection, the rulers still in it calibrate.
        if (GetAnaObjectFamily(message.DataOf<AppMsg::ObjectRemoved>()) == AnaFamilyRuler)
            CalibrateCoordinateSystem(m_impl->m_objects.GetObjects(), nullptr, nullptr, m_coordinateSystem);
        if (IsReferenceObject(message.DataOf<AppMsg::ObjectRemoved>()) &&
            GetReferenceTemperature().IsEnabled()) {
            CReferenceTemperature value = GetReferenceTemperature();
            value.enabled = false;
            m_impl->m_referenceTemperature = value;
            Send(AppMsg::ReferenceTemperatureSet, 0, nullptr);
        }
        break;
    case AppMsg::PreviewPictureChanged:
        Send(AppMsg::VisualLayerChanged, 0, nullptr);
        UpdateAllViews(nullptr, HintVisualLayer);
        break;
    default:
        break;
    }
}

void ThermoDoc::OnAppMessageSent(const AppMessage& message)
{
    if (message.type == AppMsg::FrameLeft)
        m_currentFrame = -1;
}

} // namespace tessaro
