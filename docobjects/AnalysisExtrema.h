#pragma once
// The automatic hot- and cold-spot search of a thermal image document, one of the document's
// extensions (document/ThermoDocExtension.h): this library registers its factory under the id
// AnalysisExtrema::ExtensionId, so every document gets one, reached through
// `document.GetExtension<AnalysisExtrema>()`. It is the only subscriber of the bus's first list,
// so it sees every message before the others.
//
// It keeps the hottest and coldest places of the current thermogram marked as automatic spots:
// spot objects whose indices lie in two reserved ranges (hot from AnaHotSpotIndexBase, cold from
// AnaColdSpotIndexBase; the k-th spot found has base + k, so the hottest spot keeps its index as
// the image changes). The spots follow a new picture at once and edited search areas on the next
// idle tick; updates requested before that tick merge into one. The settings (ExtremaState) are
// stored with the analysis collection as "dialog_extrema" (nothing is written while nothing is
// searched) and change through a loaded collection, spots deleted or converted by hand, and undo.
// A record read with a collection is kept aside and takes effect only when the whole collection
// did (CollectionReadEnd); a collection that fails to load leaves the search as it was.
// While nothing is searched the object is inactive and leaves the collection alone.
// User-interface thread only; the search itself runs parallel rows that this object waits for.
#include "analysis/ExtremaState.h"
#include "app/AppMessageSubscriber.h"
#include "document/ThermoDocExtension.h"
#include "document/UndoActions.h"
#include "platform/dravune/IPersistent.h"
#include "platform/norvaly/CCorrectParameterSet.h"

#include <QPoint>
#include <QRegion>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tessaro {

class AnaObject;
class CThermo;
class PixelMask;
class ThermoDoc;

class AnalysisExtrema : public ThermoDocExtension, public AppMessageSubscriber, public UndoExtremaTarget
{
public:
    // The id its factory is registered under.
    static constexpr const char* ExtensionId = "extrema";
    // The key of its record in the collection's voluntary storage.
    static constexpr const char* PersistKey = "dialog_extrema";
    // Bounds applied to settings read from files, so a damaged record cannot make the search run
    // for hours.
    static constexpr int MaxSpotsNumber = 1000;

    explicit AnalysisExtrema(ThermoDoc& document);
    ~AnalysisExtrema() override;

    ThermoDoc& GetDocument() const { return m_document; }
    // True while something is searched.
    bool IsActive() const { return !m_state.IsEmpty(); }
    const ExtremaState& GetState() const { return m_state; }
    // Replaces the settings and re-places the spots at once.
    void SetState(const ExtremaState& state);
    int GetPendingLevel() const { return m_pendingLevel; }

    // The document-level search on a thermogram, without touching the collection: the document's
    // correction applied, the range of interest's limits, the search areas of the document.
    void FindExtrema(CThermo& thermo, std::vector<QPoint>& hot, std::vector<QPoint>& cold);

    // The search as it stands, copied so that it runs on any thread without the document: the
    // settings, the correction parameters, the range of interest and the outlines of the search
    // areas for images of one size.
    class Search
    {
    public:
        // FindExtrema with the copied parts; nothing found while nothing is searched.
        void Run(CThermo& thermo, std::vector<QPoint>& hot, std::vector<QPoint>& cold) const;
        bool IsActive() const { return !m_state.IsEmpty(); }

    private:
        friend class AnalysisExtrema;
        ExtremaState m_state;
        std::optional<CCorrectParameterSet> m_parameters;
        std::shared_ptr<PixelMask> m_range;
        std::map<int, QRegion> m_areas; // by area index
    };
    // The copy for images of the rectangle's size.
    Search TakeSearch(const QRect& imageRect);
    // Asks for an update on the next idle tick at least at this level (the aspect announced for
    // moved spots).
    void RequestUpdate(int level);
    // Searches the current thermogram and replaces the automatic spots.
    void Update(int level);
    // Turns every automatic spot into an ordinary spot and switches the search off.
    void ConvertSpots();
    // An automatic spot was removed by hand: fewer spots are searched from then on (one undo step).
    void OnSpotRemoved(const AnaObject* spot);

    void OnAppMessage(const AppMessage& message) override;

    // UndoExtremaTarget.
    const ExtremaState& GetExtremaState() const override { return m_state; }
    void SetExtremaState(const ExtremaState& state) override { SetState(state); }

    // The collection record: the single set's keys, "individual_images", then one nested
    // "extrema_parameters" block per sub-image set.
    class Record final : public IPersistent
    {
    public:
        explicit Record(AnalysisExtrema& owner) : m_owner(owner) {}
        CString GetPersistID() const override { return CString(PersistKey); }

    protected:
        void SaveImpl(IOStream& out) const override;
        void BeforeLoadImpl(IIStream& in) override;
        bool LoadImpl(IIStream& in, const CString& key) override;
        void AfterLoadImpl(IIStream& in) override;

    private:
        AnalysisExtrema& m_owner;
    };
    Record& GetRecord() { return m_record; }

private:
    // Replaces the automatic spots of one polarity by the new list.
    void Replace(std::vector<std::unique_ptr<AnaObject>> spots, bool hot, int level);
    std::vector<std::unique_ptr<AnaObject>> MakeSpots(const std::vector<QPoint>& points, int base);

    ThermoDoc& m_document;
    ExtremaState m_state;
    // The settings read with a collection still being read.
    std::optional<ExtremaState> m_read;
    int m_pendingLevel = -1;
    Record m_record{*this};
};

// True for a spot whose index lies in the automatic ranges.
bool IsAutomaticSpot(const AnaObject* object);
// The smallest index 0..n (n = the count of objects) not used by an object that satisfies the
// predicate; 0 for no objects.
int FindFreeObjectIndex(const std::vector<AnaObject*>& objects, bool (*predicate)(const AnaObject*));

} // namespace tessaro
