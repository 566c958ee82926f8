/*
 * Keeps the reference images for subtraction loaded and corrected with the document's current
 * settings. AddRef loads and counts files by path; GetImage and GetImageFor hand out a thermogram
 * after Processed has applied the sub-frame mask and a copy of the emissivity filter. The loader
 * supplies those settings and listens to the filter list: a change there marks the entries stale,
 * and the work is redone at the next request. The entries are guarded by m_mutex, and those
 * without a registration stay until Purge drops them.
 */
#include "corrections/SubtrahendCache.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CThermo.h"

#include <QCoreApplication>
#include <QThread>

namespace tessaro {

namespace {

CString NotSingleImageText(const CString& path)
{
    return path + "\n" + TranslateText("TA002267", "The file is not a single image or it is corrupted.");
}

QByteArray KeyOf(const CString& path)
{
    return path.toQString().toUtf8();
}

} // namespace

SubtrahendCache::SubtrahendCache(SubtrahendLoaderData& loader) : m_loader(loader)
{
    // Cache and loader refer to each other, and the destructor calls the loader once more, so the
    // loader must outlive the cache.
    m_loader.SetCache(this);
}

SubtrahendCache::~SubtrahendCache()
{
    m_loader.SetCache(nullptr);
}

bool SubtrahendCache::AddRef(const CString& path, bool add, CString* message)
{
    std::lock_guard lock(m_mutex);
    const QByteArray key = KeyOf(path);
    // A release only lowers the count. At 0 the entry keeps its loaded picture, so registering the
    // path again needs no file access unless Purge ran in between.
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        int& count = found->second.count;
        if (add) {
            ++count;
        } else if (count > 0) {
            --count;
        } else {
            // A release without a registration: the count stays at 0, so that an unbalanced
            // caller cannot make a used entry look unused to a later registration.
            SystemLog::Instance().Warning(
                FormatString(TranslateText("CV0502", "The reference image %s was released more often than it "
                                                     "was registered.")
                                 .GetString(),
                             path.GetString()),
                CDateTime::GetUTCSystemTime());
        }
        return true;
    }
    // Releasing an unknown path counts as success and loads nothing.
    if (!add)
        return true;
    Entry entry;
    try {
        entry.image = CPreloadImage::CreateSingleImage(path);
    } catch (const CException&) {
        entry.image = nullptr;
    }
    // A failed load stores no entry, so the next registration of the path reads the file again.
    if (!entry.image) {
        if (message)
            *message = NotSingleImageText(path);
        return false;
    }
    entry.picture = ThermoPicture::CreateFromPreloadImage(NorvalyLoadContext(), entry.image.Get());
    if (!entry.picture) {
        if (message)
            *message = path + "\n" + TranslateText("TA002268", "Image file is corrupted.");
        return false;
    }
    entry.count = 1;
    m_entries.emplace(key, std::move(entry));
    return true;
}

void SubtrahendCache::Purge()
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        bool keep = it->second.count > 0;
        if (!keep && it->second.image) {
            // The image holds one reference and this look-up another: more means someone else
            // (a live frame) still holds the thermogram.
            const CThermoPtr held = it->second.image->GetThermo();
            keep = held && held->GetRefCount() > 2;
        }
        it = keep ? std::next(it) : m_entries.erase(it);
    }
}

// Called with m_mutex held. The settings are applied only when the entry is stale; otherwise the
// request gets the same thermogram as the one before.
CRefcountPtr<CThermo> SubtrahendCache::Processed(Entry& entry)
{
    if (!entry.picture)
        return nullptr;
    CThermo* thermo = entry.picture->GetThermo();
    if (!thermo)
        return nullptr;
    const std::uint32_t subFrameMask = m_loader.GetSubFrameMask();
    // A changed mask is found by comparison at each request: an entry processed with mask 1 is
    // done again once the loader reports 3.
    if (entry.processed && entry.subFrameMask != subFrameMask)
        entry.processed = false;
    if (!entry.processed) {
        if (entry.handedOut) {
            // Processing works in place, and a holder of the earlier copy (the live worker thread)
            // may still read it: the new settings go into a fresh copy of the image.
            CRefcountPtr<ThermoPicture> fresh =
                ThermoPicture::CreateFromPreloadImage(NorvalyLoadContext(), entry.image.Get());
            // The old picture stays in the entry and processed stays false, so the next request
            // tries again.
            if (!fresh || !fresh->GetThermo())
                return nullptr;
            entry.picture = fresh;
            thermo = fresh->GetThermo();
        }
        entry.processed = true;
        entry.subFrameMask = subFrameMask;
        m_loader.PrepareImage(*thermo);
        const auto* emissivity =
            dynamic_cast<const AnaFilterEmissivity*>(m_loader.GetFilterList().GetEmissivityFilter());
        if (const CRefcountPtr<AnaFilter> own =
                emissivity
                    ? AnaFilterEmissivity::GetClassInfo().CreateForImage(nullptr, nullptr, thermo, nullptr)
                    : nullptr) {
            // Only the correction filter, and a copy of it: the document's other filters are not
            // applied to a reference image, and the document's filter keeps the ranges of its
            // own image.
            auto* copy = static_cast<AnaFilterEmissivity*>(own.Get());
            emissivity->GetParameters().UpdateTPO(*thermo, nullptr);
            copy->AssignParameters(*thermo, emissivity->GetParameters());
            // A per-pixel emissivity source of the document's filter is passed on too, so the
            // reference image is corrected with the same map.
            if (IDynamicEAPtr source; emissivity->GetDynamicEA(source))
                copy->SetDynamicEA(source.Get());
            AnaFilterList corrections;
            corrections.Add(copy);
            entry.picture->ApplyFiltersStandalone(&corrections);
        } else {
            // Reached when the document has no emissivity filter or none could be made for this
            // image; the picture is still computed, without filters.
            entry.picture->ApplyFiltersStandalone(nullptr);
        }
    }
    // From here on someone else may be reading the thermogram, so the next stale request builds a
    // fresh copy instead of reprocessing this one.
    entry.handedOut = true;
    return CRefcountPtr<CThermo>(thermo);
}

CRefcountPtr<CThermo> SubtrahendCache::GetImage(const CString& path)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(KeyOf(path));
    // A path that is not registered gives null; the look-up does not load files.
    return found == m_entries.end() ? nullptr : Processed(found->second);
}

CRefcountPtr<CThermo> SubtrahendCache::GetImageFor(CThermo* thermo)
{
    if (!thermo)
        return nullptr;
    std::lock_guard lock(m_mutex);
    // In-memory entries are found by the address of their thermogram. The entry's image holds a
    // reference to it, so the address cannot pass to another thermogram while the entry exists.
    for (auto& [key, entry] : m_entries) {
        if (key.startsWith('?') && entry.image && entry.image->GetThermo().Get() == thermo)
            return Processed(entry);
    }
    // Drops frames that nobody else holds before another is added, so a live sequence does not
    // pile up entries. Purge locks m_mutex again on this thread, which requires a recursive mutex.
    Purge();
    const CRefcountPtr<CPreMemoryImage> image = CPreMemoryImage::Create(CThermoPtr(thermo));
    if (!image)
        return nullptr;
    CRefcountPtr<ThermoPicture> picture =
        ThermoPicture::CreateFromPreloadImage(NorvalyLoadContext(), image.Get());
    if (!picture)
        return nullptr;
    // The growing number gives the keys ?1, ?2 and so on, so a new frame does not replace an older
    // entry.
    ++m_memoryCounter;
    Entry entry;
    entry.image = image.Get();
    entry.picture = picture;
    // No registration stands behind this entry: Purge removes it as soon as nobody else holds the
    // thermogram.
    entry.count = 0;
    auto [it, inserted] =
        m_entries.insert_or_assign(QByteArray("?") + QByteArray::number(m_memoryCounter), std::move(entry));
    return Processed(it->second);
}

void SubtrahendCache::InvalidateAll()
{
    std::lock_guard lock(m_mutex);
    // Only the flag changes here. Thermograms already handed out keep their values, and the
    // computing waits for the next request.
    for (auto& [key, entry] : m_entries)
        entry.processed = false;
}

int SubtrahendCache::GetCount(const CString& path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(KeyOf(path));
    // The result -1 means the path is not in the cache, while 0 means it was released but is still
    // kept.
    return found == m_entries.end() ? -1 : found->second.count;
}

int SubtrahendCache::GetEntryCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

// ---- SubtrahendLoaderDataThermoDoc ---------------------------------------------------------------------

SubtrahendLoaderDataThermoDoc::SubtrahendLoaderDataThermoDoc(ThermoDoc& document, AnaFilterList& filters)
    : m_document(document), m_filters(filters)
{
    // The list calls back into this object until the destructor removes it, so the list must
    // outlive the loader.
    m_filters.AddSink(*this);
}

SubtrahendLoaderDataThermoDoc::~SubtrahendLoaderDataThermoDoc()
{
    m_filters.RemoveSink(*this);
}

std::uint32_t SubtrahendLoaderDataThermoDoc::GetSubFrameMask()
{
    return m_document.GetSuperFrameMask();
}

void SubtrahendLoaderDataThermoDoc::PrepareImage(CThermo& thermo)
{
    // A super-frame reference combines the sub-frames the user selected for the document, not
    // those its file stored; its correction parameters follow through the emissivity filter.
    if (thermo.HasSubFrames())
        thermo.SetSubFrameMask(GetSubFrameMask());
}

void SubtrahendLoaderDataThermoDoc::OnFilterChanged(AnaFilter&)
{
    // The pointer is null before a cache attaches and after its destructor has run. A change of
    // any filter in the list counts, not of the emissivity filter alone.
    if (m_cache)
        m_cache->InvalidateAll();
}

void SubtrahendLoaderDataThermoDoc::OnFilterListChanged(AnaFilterList&)
{
    if (m_cache)
        m_cache->InvalidateAll();
}

bool CheckSubtrahendFile(const CString& path, QWidget*)
{
    if (CPreloadImage::IsSingleImage(path))
        return true;
    const CString text = NotSingleImageText(path);
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no event loop to post to, so the box is opened
    // directly. The posted call carries its own copy of the text, because it runs after this
    // function has returned.
    if (!application || QThread::currentThread() == application->thread()) {
        PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR);
    } else {
        // Message boxes belong to the user-interface thread: the check answers at once and the
        // box follows there.
        QMetaObject::invokeMethod(
            application, [text] { PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR); }, Qt::QueuedConnection);
    }
    return false;
}

} // namespace tessaro
