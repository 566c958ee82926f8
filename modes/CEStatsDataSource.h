#pragma once
// CEStatsDataSource: the values of the sequence statistics window. For each object a column
// shows, it keeps a cache in a per-frame data slot of the document's sequence (the values travel
// with their frame when the sequence is re-sorted) and a private clone, made for a read-only
// object owner, that it measures on a frame's picture when a cell of that frame is first asked
// for. The picture of the frame being read is kept while further cells of it are read. Values
// are what the object shows when that frame is selected. The rows missing for a whole-table
// copy or export are measured by the trends' background pass (TrendPlottingRun) with clones of
// their own. User-interface thread only (the pass's thread touches only its clones and copies).
#include "analysis/AnaObjectValue.h"
#include "diagrams/TrendPlottingRun.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "filters/AnaFilterList.h"

#include <QPointer>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tessaro {

class AnaObject;
class ThermoDoc;
class ThermoPicture;

class CEStatsDataSource
{
public:
    // The values of one object on one frame (empty: not computed).
    class data_object : public IRefCounterT<CRefCountMultiThreadModel>
    {
    public:
        std::vector<AnaObjectValue> values;
        std::vector<CString> texts; // formatted once, by value position; empty until formatted
    };

    explicit CEStatsDataSource(ThermoDoc& document);
    ~CEStatsDataSource();
    CEStatsDataSource(const CEStatsDataSource&) = delete;
    CEStatsDataSource& operator=(const CEStatsDataSource&) = delete;

    ThermoDoc& GetDocument() const { return m_document; }
    // The frame cells are read for; a new frame drops the kept picture.
    void SetCurrentFrame(int frame);
    // The object's values on the frame, computed now when missing; null when they cannot be.
    data_object* GetValues(AnaObject* object, int frame);
    // Whether the object's values on the frame are computed.
    bool HasValues(AnaObject* object, int frame) const;
    // The object's text of the value with the id (`position` is a hint, set to where the id was
    // found); empty without such a value. For display the text has the locale's decimal sign and
    // is formatted once; otherwise (tables written out) it is formatted with a decimal point.
    CString GetValueText(AnaObject* object, int frame, const CString& id, int& position, bool display = true);
    // Drops the object's values on every frame and its clone (null: every object's).
    void Invalidate(const AnaObject* object);
    // Forgets the object (its values and its slot).
    void RemoveObject(const AnaObject* object);

    // Measures the frames that miss values of the objects through the background pass, with the
    // wait box; false when the user cancelled (the values measured so far are kept).
    bool ComputeMissing(const std::vector<AnaObject*>& objects);
    TrendPlottingRun& GetRun() { return m_run; }

private:
    struct ObjectCache
    {
        int slot = 0;
        std::unique_ptr<AnaObject> clone;
    };
    ObjectCache* FindCache(const AnaObject* object, bool create);
    data_object* GetRecord(const ObjectCache& cache, int frame, bool create) const;
    // Measures the clones on the picture into value lists (any thread, one at a time).
    static void MeasurePicture(ThermoPicture& picture, AnaFilterList& filters,
                               const std::vector<AnaObject*>& clones,
                               std::vector<std::vector<AnaObjectValue>>& values);

    ThermoDoc& m_document;
    QPointer<QObject> m_documentAlive;
    AnaObjectOwnerThermoDoc m_owner;
    int m_currentFrame = -1;
    CRefcountPtr<ThermoPicture> m_picture;
    bool m_pictureTried = false;
    std::map<const AnaObject*, ObjectCache> m_caches;

    // A running pass: its objects, their clones and filters, and what it measured (its thread
    // writes m_passValues under m_passMutex; the user-interface thread takes them).
    std::vector<AnaObject*> m_passObjects;
    std::vector<std::unique_ptr<AnaObject>> m_passClones;
    AnaFilterList m_passFilters;
    std::mutex m_passMutex;                                            // guards m_passValues
    std::deque<std::vector<std::vector<AnaObjectValue>>> m_passValues; // per measured frame, in order
    bool m_passCancelled = false;
    TrendPlottingRun m_run; // last: its pass is stopped (joined) first
};

} // namespace tessaro
