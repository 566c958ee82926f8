#pragma once
// SubtrahendCache: the reference images (subtrahends) a document's subtraction filters subtract.
// A reference image is an image file, registered by path while some filter names it, or an
// in-memory thermogram that automation attached to a live frame (entered as "?1", "?2", ...).
// Each file is loaded once; a processed copy (the document's sub-frame selection and correction
// parameters applied) is made on first demand, again after InvalidateAll and again when the
// document's sub-frame selection changed, into a fresh copy once the earlier one was handed out
// (a holder on another thread keeps a consistent image). The registration count never drops
// below 0: a surplus release is logged.
//
// Processing runs a filter list of its own, with a workspace of its own, holding a copy of the
// document's emissivity filter: it is asked for while the document's own filter run is under way
// (the subtraction filter), and must touch neither that run's buffers nor the ranges the
// document's emissivity filter keeps of the document's image.
//
// SubtrahendLoaderData is the document side of the cache; SubtrahendLoaderDataThermoDoc binds
// it to a thermal image document and invalidates the cache whenever the document's image filter
// list changes. Every operation of the cache takes its (re-entrant) mutex: the subtraction
// filter runs on the user-interface thread and on the live worker thread.
#include "filters/AnaFilterEventSink.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QByteArray>
#include <cstdint>

#include <map>
#include <mutex>

class QWidget;

namespace tessaro {

class AnaFilterList;
class CPreloadImage;
class CThermo;
class SubtrahendCache;
class ThermoDoc;
class ThermoPicture;

class SubtrahendLoaderData
{
public:
    virtual ~SubtrahendLoaderData() = default;
    virtual void SetCache(SubtrahendCache* cache) = 0;
    virtual AnaFilterList& GetFilterList() = 0;
    // The document's sub-frame selection (CThermo::SetSubFrameMask); a processed reference made
    // with another one is processed again.
    virtual std::uint32_t GetSubFrameMask() = 0;
    // Copies the document's settings into a reference thermogram before it is processed.
    virtual void PrepareImage(CThermo& thermo) = 0;
};

class SubtrahendCache
{
public:
    explicit SubtrahendCache(SubtrahendLoaderData& loader);
    ~SubtrahendCache();
    SubtrahendCache(const SubtrahendCache&) = delete;
    SubtrahendCache& operator=(const SubtrahendCache&) = delete;

    // Registers (add) or releases one use of the file. A new path is loaded on its first
    // registration; false with `message` (when given) saying why when it cannot be.
    bool AddRef(const CString& path, bool add, CString* message);
    // Drops the entries nobody uses.
    void Purge();
    // The processed thermogram of a registered path; null when the path is not registered.
    CRefcountPtr<CThermo> GetImage(const CString& path);
    // The processed thermogram for an in-memory reference image, entered first when new; null
    // when it cannot be entered.
    CRefcountPtr<CThermo> GetImageFor(CThermo* thermo);
    // Marks every entry for processing again.
    void InvalidateAll();

    // The registration count of a path (-1 when it has no entry).
    int GetCount(const CString& path) const;
    int GetEntryCount() const;

private:
    struct Entry
    {
        int count = 0;
        CRefcountPtr<CPreloadImage> image;
        CRefcountPtr<ThermoPicture> picture;
        bool processed = false;
        std::uint32_t subFrameMask = 0; // the selection the processed copy was made with
        bool handedOut = false;         // the picture's thermogram was handed out: reprocess into a copy
    };
    CRefcountPtr<CThermo> Processed(Entry& entry);

    SubtrahendLoaderData& m_loader;
    mutable std::recursive_mutex m_mutex;
    unsigned m_memoryCounter = 0;
    std::map<QByteArray, Entry> m_entries;
};

class SubtrahendLoaderDataThermoDoc final : public SubtrahendLoaderData, public AnaFilterEventSink
{
public:
    SubtrahendLoaderDataThermoDoc(ThermoDoc& document, AnaFilterList& filters);
    ~SubtrahendLoaderDataThermoDoc() override;
    SubtrahendLoaderDataThermoDoc(const SubtrahendLoaderDataThermoDoc&) = delete;
    SubtrahendLoaderDataThermoDoc& operator=(const SubtrahendLoaderDataThermoDoc&) = delete;

    void SetCache(SubtrahendCache* cache) override { m_cache = cache; }
    AnaFilterList& GetFilterList() override { return m_filters; }
    std::uint32_t GetSubFrameMask() override;
    // The document's sub-frame selection, on a super-frame reference.
    void PrepareImage(CThermo& thermo) override;
    void OnFilterChanged(AnaFilter& filter) override;
    void OnFilterListChanged(AnaFilterList& list) override;

private:
    ThermoDoc& m_document;
    AnaFilterList& m_filters;
    SubtrahendCache* m_cache = nullptr;
};

// True when the file is a single image; otherwise an error message box names the file and false.
// The box is shown on the user-interface thread (queued there when called from another thread).
bool CheckSubtrahendFile(const CString& path, QWidget* parent = nullptr);

} // namespace tessaro
