#pragma once
// The thermal image document: an ordered list of infrared frames (its ImageSequence, which is
// the implementation object), exactly one of which is shown at a time as the current
// ThermoPicture, and everything the analysis of that picture needs (objects, image filters,
// undo record, analysis collection, reference temperature, visual-layer information).
//
// Every change of the shown picture goes through the busy-guarded selection operations and ends
// with AppMsg::CurrentPictureChanged, NewCurrentPicture (full recompute only) and
// CurrentFrameIndexChanged, then UpdateAllViews with hint 3 (full)
// or 4. A nested selection while one runs fails. There is at most one document at a time
// (GetThermoDocInstance). User-interface thread only.
#include "analysis/ObjectsUpdateArea.h"
#include "app/AppMessageSender.h"
#include "app/AppMessageSubscriber.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDocExtensions.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/dravune/DpiSource.h"
#include "platform/framework/Document.h"
#include "platform/norvaly/CNorvalyVisualLayerInfo.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CReferenceTemperature.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/norvaly/NorvalyLoadContext.h"

#include <QRect>

#include <memory>
#include <optional>
#include <vector>

namespace tessaro {

class AnaFilterList;
class AnaObject;
class AnalysisObjects;
class CCollection;
class CLegacyNotations;
class CThermo;
class FilterOutsideAccess;
class ImageSequence;
class ThermoDocImpl;
class ThermoDocWatch;
class SequencePalScaleFrontEnd;
class ThermoPicture;
class UndoManager;

// Clears the area; a null entry sets the full flag and ends the scan; every spot, line or area
// object adds its bounding rectangle.
void CollectObjectsUpdateArea(ObjectsUpdateArea& area, const std::vector<AnaObject*>& objects);
void CollectObjectUpdateArea(ObjectsUpdateArea& area, AnaObject* object);

// View update hints the document sends.
inline constexpr long HintPictureFull = 3;
inline constexpr long HintPictureNotFull = 4;
inline constexpr long HintVisualLayer = 5;

class ThermoDoc : public Document,
                  public AppMessageSender,
                  public AppMessageSubscriber,
                  private CCoordinateSystemEventSink
{
    Q_OBJECT
public:
    // The argument record of SelectFrameEx. full: 1 recompute now, 0 later (measurement timer),
    // -1 (live only) decide by the time since the last recompute.
    struct SelectArgs
    {
        int index = 0;
        bool noLeave = false;
        bool live = false;
        int full = 1;
    };
    struct LoadArgs
    {
        CPreloadImagePtr image;
        bool ask = false;
        int workflowKind = WorkflowKindSingleFrame;
    };

    ThermoDoc();
    ~ThermoDoc() override;

    // Makes the outside access through which the filters of a recompute read measurements of the
    // document's objects; installed once at start-up by the probe subsystem (null removes it).
    // Without one the filters read the image being filtered and no measurement.
    using OutsideAccessMaker = std::unique_ptr<FilterOutsideAccess> (*)(ThermoDoc& document, CThermo* image);
    static void SetOutsideAccessMaker(OutsideAccessMaker maker);

    // The program-wide measurement update rate in milliseconds (500 unless configured).
    static int GetMeasurementUpdateRateMs();
    static void SetMeasurementUpdateRateMs(int rate);

    // Accessors.
    ImageSequence& GetImageSequence();
    const ImageSequence& GetImageSequence() const;
    AnaFilterList& GetFilters();
    ImageWorkflow* GetWorkflow() const;
    UndoManager& GetUndoManager();
    AnalysisObjects& GetAnalysisObjects();
    // The per-document services of higher subsystems (ThermoDocExtension.h): the list, the
    // extension of class T, or the one its factory's id names; null when none is registered.
    ThermoDocExtensions& GetExtensions();
    const ThermoDocExtensions& GetExtensions() const;
    template <class T>
    T* GetExtension() const
    {
        return GetExtensions().Get<T>();
    }
    ThermoDocExtension* GetExtension(const CString& id) const { return GetExtensions().Find(id); }
    ThermoDocWatch& GetWatch();
    CCollection& GetCollection();
    const CReferenceTemperature& GetReferenceTemperature() const;
    // The pixel-to-world conversion; every change of it is announced with
    // AppMsg::CoordinateSystemChanged.
    CCoordinateSystem& GetCoordinateSystem() { return m_coordinateSystem; }
    // The palette-scale front end the user edits, created for the document on the first call.
    SequencePalScaleFrontEnd& GetSequencePalScaleFrontEnd();
    // The current picture, or the placeholder picture when there is none.
    ThermoPicture* GetPicture() const;
    // The current image when it is a frame of the sequence or `evenOutside`; else null.
    CPreloadImage* GetPreloadImage(bool evenOutside = false) const;
    int GetCurrentFrame() const { return m_currentFrame; }
    // The thermogram of the shown picture (display bitmap brought up to date with `prepare`).
    CThermo* GetThermo(bool prepare = false) const;
    // The automation state of the image being shown: the shown thermogram's when it is a
    // processing frame of the live supply, else that of the sequence's last frame; none without a
    // thermogram or a state.
    std::optional<NorvalyAutomationState> GetAutomationState() const;
    std::uint32_t GetSuperFrameMask() const;
    bool IsSequenceWorkflow() const;
    bool IsPlaceholderImage() const;
    bool HasNonRadiometricFilter() const;
    CString GetImageFileName() const;
    CString GetImageSourceName() const;
    CString GetImageDisplayName(CPreloadImage* image = nullptr) const;
    bool GetVisualLayerInfo(CNorvalyVisualLayerInfo& info) const;
    // When the image filter list has an emissivity filter: its emissivity and ambient temperature
    // (°C) for the current thermogram, and true; else false (the values are left alone).
    bool GetImageEmissivity(double& emissivity, double& ambient) const;
    // The note text of the current image's notations (their edit value); empty when there is
    // none. The notations are kept with the analysis collection, so each frame of the
    // individual-frames workflow has its own and the sequence workflow one for the sequence.
    const CString& GetNoteText() const;
    // The current image's notations (ThermoDocNotations), made on first use from the active
    // notation set of the image's folder.
    CLegacyNotations& GetLegacyNotations();
    // Replaces the image's notations (none: made again on next use). Unless replaceAll, the note
    // text and read-only state of the current notations pass to the new ones.
    void SetLegacyNotations(std::unique_ptr<CLegacyNotations> notations, bool replaceAll);
    bool IsMeasurementUpToDate() const { return m_measurementsUpToDate != 0; }
    bool IsBusy() const { return m_busy != 0; }
    bool IsContentNew() const { return m_contentIsNew != 0; }
    bool IsLiveDisplay() const { return m_liveDisplay != 0; }
    const CString& GetConnexionText() const { return m_connexionText; }
    void SetConnexionText(const CString& text) { m_connexionText = text; }
    // Milliseconds since filters and measurements were last recomputed.
    std::int64_t GetMeasurementAge() const { return m_measurementTicks.GetElapsed(); }
    const QRect& GetLastRecomputedArea() const { return m_lastRecomputedArea; }
    // The resolution with which the analysis objects' owner measures and draws (96 dpi until set;
    // drawing and printing at another resolution set it for their duration, ObjectOwnerDpiScope).
    void SetObjectOwnerDpi(DpiSource dpi) { m_objectOwnerDpi = dpi; }
    DpiSource GetObjectOwnerDpi() const { return m_objectOwnerDpi; }

    // Frame selection and picture loading.
    bool SelectFrame(int index) { return SelectFrameEx({index, false, false, 1}); }
    bool SelectFrameNoLeave(int index) { return SelectFrameEx({index, true, false, 1}); }
    bool SelectFrameLive(int index, int full);
    bool SelectFrameEx(SelectArgs args);
    bool SelectFrameAt(const CDateTime& time);
    bool ShowLiveImage(const CPreloadImagePtr& image, int full);
    bool ShowImageFile(const CString& path);
    void RefreshPicture();
    bool LoadPreloadImage(const LoadArgs& args);
    // Puts the built-in placeholder image (source name "*\\Placeholder") into the sequence and
    // selects it.
    bool LoadPlaceholder(int workflowKind);
    // The file name that, opened as a document, shows the placeholder (letter case ignored).
    static constexpr const char* PlaceholderFileName = "empty_placeholder.wvximage";
    CRefcountPtr<ThermoPicture> CreatePicture(CPreloadImage* image, const NorvalyLoadContext& context);
    CRefcountPtr<ThermoPicture> CreateFramePicture(int index, const NorvalyLoadContext& context);
    void UpdatePictureFilters(bool full);
    void EnsurePixelsInfo();
    // The step of UpdatePictureFilters without the image's correction parameters: they are made
    // from the current thermogram and applied (creating the emissivity filter).
    void ApplyDefaultCorrection(bool hasEmissivityFilter);
    bool ClampFrameIndex(int& index) const;
    void CheckMeasurementDue(int& full) const;
    void NotifyFrameLeaving();
    void NotifyContentLoaded(bool noLeave);
    void ResetContent();
    void OnFramesInserted();
    void OnFramesRemoving();
    void OnSequenceCleared(int flag);
    // The measurement timer's tick: recomputes a picture shown without recompute once
    // 2 x the update rate has passed since the last recompute.
    void OnMeasurementTimer();
    // The clock the update rate is measured on (the monotonic clock unless a test gives its own).
    void SetTickSource(const TickSource& ticks) { m_measurementTicks.SetSource(ticks); }

    // Changes of the document.
    void UpdateObjects(ObjectsUpdateArea area, const std::vector<AnaObject*>& objects);
    void UpdateObject(ObjectsUpdateArea area, AnaObject* object);
    void SetReferenceTemperature(const CReferenceTemperature& value);
    void SetSuperFrameMask(std::uint32_t mask);
    void SetVisualLayerInfo(const CNorvalyVisualLayerInfo& info, bool byUser);
    void ResetVisualLayerInfo();
    // Sets the note text of the current image's notations and makes them writable. The caller
    // marks the document modified when the user changed it.
    void SetNoteText(const CString& text);
    void SetTitleText(const CString& name);
    void UpdateTitle(CPreloadImage* image = nullptr);
    void UpdateTitleForFrame(int index);

    // Framework.
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    // Refused outside the analysis mode. The placeholder file name shows the placeholder; any
    // other path is loaded as a single image. A document left without a picture shows the
    // placeholder.
    bool OnOpenDocument(const CString& path) override;
    void OnCloseDocument() override;
    bool SaveModified() override;
    // Saves the shown image by the path's extension: the analysed-image file (image, source path
    // and name, analysis collection), or an image file of the image library written with the
    // document's correction parameters, which keeps the collection with it (inside an ".irt",
    // beside a TIFF). The placeholder is refused. Errors are shown; false on failure, and the old
    // file stays as it was.
    bool OnSaveDocument(const CString& path) override;
    // OnSaveDocument, then (with `addToRecentFiles`) the path joins the recent-file list and (with
    // `notifyWorkflow`) the workflow takes the saved file in place of the current frame.
    bool SaveAs(const CString& path, bool addToRecentFiles, bool notifyWorkflow);
    // The analysed-image bytes of the shown image (layout in CImageStreamInfo.h). Throws CException.
    QByteArray WriteDocumentStream();
    // When set, the next close request only clears the flag (the main frame sets it).
    void SetSkipNextClose(bool skip) { m_skipNextClose = skip ? 1 : 0; }

    // Bus.
    void OnAppMessage(const AppMessage& message) override;
    void OnAppMessageSent(const AppMessage& message) override;

private:
    // The frame's image and a new picture of it; false (with a warning in the event log) when the
    // frame cannot be read. The sequence is never changed here.
    bool LoadFrame(int index, CPreloadImagePtr& image, CRefcountPtr<ThermoPicture>& picture);
    // The new current picture is announced in two steps, BeginPictureChange then
    // EndPictureChange; OnPictureChanged runs both.
    void OnPictureChanged(bool noLeave, bool live, bool full);
    // Holds back the palette scale, announces new content and, unless noLeave, lets the workflow
    // take the frame's own collection (or reset it).
    void BeginPictureChange(bool noLeave, bool live, bool full);
    // Lets the palette scale follow the picture and tells the bus and the views.
    void EndPictureChange(bool live, bool full);
    // Leaves the current frame and shows an image that is not part of the sequence.
    void MakeOutsideImageCurrent(const CPreloadImagePtr& image, const CRefcountPtr<ThermoPicture>& picture);
    void SetDocumentPath(const CString& path);
    void RunFullRecompute();
    void RunDisplayFilters();
    void OnCoordinateSystemChanged(const CCoordinateSystem& system) override;

    int m_currentFrame = -1;
    int m_indexAfterRemoval = -1;
    mutable CRefcountPtr<ThermoPicture> m_placeholderPicture;
    CPreloadImagePtr m_currentImage;
    CRefcountPtr<ThermoPicture> m_currentPicture;
    CString m_connexionText;
    int m_busy = 0;
    // While set, changes of objects and filters recompute nothing (UpdateObjects): a full run
    // follows, or the document closes.
    int m_recomputesHeld = 0;
    int m_measurementsUpToDate = 1;
    CTickCounter m_measurementTicks;
    QRect m_lastRecomputedArea;
    int m_contentIsNew = 1;
    int m_openedFromPath = 0;
    int m_skipNextClose = 0;
    int m_liveDisplay = 0;
    std::uint32_t m_superFrameMask = 0;
    DpiSource m_objectOwnerDpi;
    CCoordinateSystem m_coordinateSystem;
    std::unique_ptr<ThermoDocImpl> m_impl;
};

// Sets the document's object-owner resolution for its lifetime and restores the previous one.
class ObjectOwnerDpiScope
{
public:
    ObjectOwnerDpiScope(ThermoDoc& document, DpiSource dpi)
        : m_document(document), m_saved(document.GetObjectOwnerDpi())
    {
        document.SetObjectOwnerDpi(dpi);
    }
    ~ObjectOwnerDpiScope() { m_document.SetObjectOwnerDpi(m_saved); }
    ObjectOwnerDpiScope(const ObjectOwnerDpiScope&) = delete;
    ObjectOwnerDpiScope& operator=(const ObjectOwnerDpiScope&) = delete;

private:
    ThermoDoc& m_document;
    DpiSource m_saved;
};

// The one document, or null; a document stops being it when it closes (OnCloseDocument).
ThermoDoc* GetThermoDocInstance();

} // namespace tessaro
