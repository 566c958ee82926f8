/*
 * Implements frames that callers hold without their pixels: GetThermo produces the thermogram on
 * demand. The single-file and stream kinds keep the result in a mutex-guarded m_thermo until
 * Unload, while the sequence kind passes each request to a shared sequence file by frame index.
 * Per-frame data slots have their own mutex, so reaching them never waits for a load.
 */
#include "platform/norvaly/CPreloadImage.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CPreSequenceImage.h"
#include "platform/norvaly/CPreSingleImage.h"
#include "platform/norvaly/CPreStreamImage.h"
#include "platform/norvaly/ThermoRecord.h"

#include <QFileInfo>

namespace tessaro {

bool CPreloadImage::IsSingleImage(const CString& path)
{
    const int type = CNorvaly::GetType(path);
    return type == CNorvaly::TypeImage || type == CNorvaly::TypeTiff || type == CNorvaly::TypeImageStream ||
           type == CNorvaly::TypeEmissivityMap;
}

// Null is the answer for a path of another type; errors in reading the pixels show up only at the
// first GetThermo.
CRefcountPtr<CPreloadImage> CPreloadImage::CreateSingleImage(const CString& path)
{
    if (!IsSingleImage(path))
        return nullptr;
    return CRefcountPtr<CPreloadImage>(CPreSingleImage::Create(path));
}

bool CPreloadImage::SetData(int slot, CRefcountPtr<IRefCounterBase> data)
{
    if (slot < 0 || slot >= DataSlotCount)
        return false;
    std::scoped_lock lock(m_slotMutex);
    // Replaces what the slot held, dropping this frame's reference to it.
    m_slots[std::size_t(slot)] = data;
    return true;
}

CRefcountPtr<IRefCounterBase> CPreloadImage::GetData(int slot) const
{
    if (slot < 0 || slot >= DataSlotCount)
        return nullptr;
    std::scoped_lock lock(m_slotMutex);
    // The returned pointer is copied under the lock, so it holds its own reference before another
    // thread can replace the slot.
    return m_slots[std::size_t(slot)];
}

void CPreloadImage::ClearData(int slot)
{
    // An out-of-range slot is silently ignored, as the result of SetData is dropped.
    SetData(slot, nullptr);
}

// Single image file.

CRefcountPtr<CPreSingleImage> CPreSingleImage::Create(const CString& path)
{
    return CRefcountPtr<CPreSingleImage>(new CPreSingleImage(path));
}

CThermoPtr CPreSingleImage::GetThermo()
{
    // Held through the load, so threads asking together load the file once; IsLoaded and GetTime
    // wait meanwhile. If the load throws, m_thermo stays null and the next call tries again.
    std::scoped_lock lock(m_mutex);
    if (!m_thermo)
        m_thermo = CNorvaly::LoadImage(m_path);
    return m_thermo;
}

bool CPreSingleImage::IsLoaded() const
{
    std::scoped_lock lock(m_mutex);
    return m_thermo != nullptr;
}

void CPreSingleImage::Unload()
{
    std::scoped_lock lock(m_mutex);
    m_thermo = nullptr;
}

QDateTime CPreSingleImage::GetTime() const
{
    std::scoped_lock lock(m_mutex);
    // Never starts a load: the time is null before the first GetThermo and again after Unload.
    return m_thermo ? m_thermo->UTCDateTime() : QDateTime();
}

// Sequence frame.

CRefcountPtr<CPreSequenceImage> CPreSequenceImage::Create(std::shared_ptr<CNorvalySequenceFile> file,
                                                          int index)
{
    // With 120 frames, indexes 0 to 119 pass and 120 throws.
    if (!file || index < 0 || index >= file->GetFrameCount())
        throw CCustomException(CCustomException::Formatted("Sequence frame %d does not exist", index));
    return CRefcountPtr<CPreSequenceImage>(new CPreSequenceImage(std::move(file), index));
}

CThermoPtr CPreSequenceImage::GetThermo()
{
    return m_file->LoadFrame(m_index);
}

bool CPreSequenceImage::IsLoaded() const
{
    // Follows the file's cache, as no thermogram is kept here.
    return m_file->IsFrameCached(m_index);
}

QDateTime CPreSequenceImage::GetTime() const
{
    return m_file->GetFrameTime(m_index);
}

CString CPreSequenceImage::GetPath() const
{
    return m_file->GetPath();
}

// Encoded record.

CRefcountPtr<CPreStreamImage> CPreStreamImage::Create(const QByteArray& record, const CString& path)
{
    return CRefcountPtr<CPreStreamImage>(new CPreStreamImage(record, path));
}

CThermoPtr CPreStreamImage::GetThermo()
{
    std::scoped_lock lock(m_mutex);
    if (!m_thermo) {
        m_thermo = ThermoRecord::Read(m_record.constData(), m_record.size(), ThermoRecord::WithVisual);
        // Only the last path component is stored: "dir/a.bin" gives "a.bin".
        m_thermo->SetFileName(CString(QFileInfo(m_path.toQString()).fileName()));
        m_thermo->UpdateContentFlags();
    }
    return m_thermo;
}

bool CPreStreamImage::IsLoaded() const
{
    std::scoped_lock lock(m_mutex);
    return m_thermo != nullptr;
}

void CPreStreamImage::Unload()
{
    std::scoped_lock lock(m_mutex);
    // The encoded record stays, so a later GetThermo decodes it again.
    m_thermo = nullptr;
}

QDateTime CPreStreamImage::GetTime() const
{
    try {
        // Reads the time from the record's summary without touching m_thermo, hence no lock; an
        // unreadable record gives a null time instead of an exception.
        return ThermoRecord::ReadSummary(m_record.constData(), m_record.size()).time;
    } catch (const CException&) {
        return {};
    }
}

// Memory image.

CRefcountPtr<CPreMemoryImage> CPreMemoryImage::Create(CThermoPtr thermo)
{
    if (!thermo)
        throw CCustomException("No image to wrap");
    return CRefcountPtr<CPreMemoryImage>(new CPreMemoryImage(std::move(thermo)));
}

} // namespace tessaro
