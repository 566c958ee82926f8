/*
 * Remembers window layouts per window type and count, and hands a new window a spot from them. The
 * end of a move or resize leads to CollectPlaces, which queries the open windows through
 * WindowWithPlaceFinder and rewrites the entries; FindFreePlace runs the same query and strikes
 * out the places already taken. Both work on m_entries, which the file-level Load and Save move
 * from and to disk through the stream versions. Changes stay in memory until Save() is called, and
 * standard exceptions raised while reading or writing the file end as log warnings rather than
 * reaching the caller.
 */
#include "app/WindowPlaceMemory.h"

#include "app/ProductInfo.h"
#include "app/SystemLog.h"
#include "app/WindowWithPlaceFinder.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/ProgramMultiInstance.h"
#include "platform/framework/Exceptions.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace tessaro {

namespace {

const char kPlacesFileName[] = "lastplaces.wmm";

QString ComputePlacesFilePath()
{
    const ProductInfo& product = GetProductInfo();
    const CString profile =
        product.profileName + ProgramMultiInstance::GetInstanceSuffix(AppConfig::GetAppInstanceIndex());
    CString folder;
    if (GetCommonAppDataFolder(folder, product.keyName, profile, "WMM", 0))
        return folder.toQString() + QLatin1Char('/') + QLatin1String(kPlacesFileName);
    // The data folder of the application itself, created when missing.
    const QString fallback = GetUserDataFolder() + QStringLiteral("/WMM");
    EnsureFolder(fallback);
    return fallback + QLatin1Char('/') + QLatin1String(kPlacesFileName);
}

void LogWarning(const CString& text)
{
    SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
}

} // namespace

WindowPlaceMemory& WindowPlaceMemory::Instance()
{
    static WindowPlaceMemory memory(GetPlacesFilePath());
    return memory;
}

QString WindowPlaceMemory::GetPlacesFilePath()
{
    static const QString path = ComputePlacesFilePath();
    return path;
}

WindowPlaceMemory::WindowPlaceMemory(const QString& filePath) : m_filePath(filePath)
{
    Load();
}

const WindowPlaceMemory::PlaceList* WindowPlaceMemory::FindEntry(int windowType, int windowCount) const
{
    const auto found = m_entries.find(Key(windowType, windowCount));
    return found == m_entries.end() ? nullptr : &found->second;
}

void WindowPlaceMemory::SetEntry(int windowType, PlaceList places)
{
    // The size is taken before the list is moved from. As the key holds that size, a second list
    // of the same type and length replaces the first.
    const int count = static_cast<int>(places.size());
    m_entries[Key(windowType, count)] = std::move(places);
}

bool WindowPlaceMemory::FindFreePlace(int windowType, const QWidget* window, WindowPlaceInfo& place)
{
    WindowWithPlaceFinder finder;
    finder.Query(windowType);
    int count = static_cast<int>(finder.GetAnswers().size());
    if (!finder.HasAnswered(window))
        ++count; // the new window cannot have answered yet
    const PlaceList* entry = FindEntry(windowType, count);
    if (!entry)
        return false;

    // A copy, because taken places are erased from it while the remembered entry has to stay
    // whole. Example: with places A (0,0,400,300) and B (400,0,800,300) and one other window at
    // (410,0,810,300), B is 20 away and A 820, so B is erased and A is handed out.
    PlaceList free = *entry;
    for (const WindowWithPlaceFinder::Answer& answer : finder.GetAnswers()) {
        if (free.empty())
            break;
        if (window && answer.window.data() == window)
            continue;
        // The remembered place nearest to this open window is taken; the first of equals.
        auto nearest = free.begin();
        double nearestDistance = WindowPlaceInfo::Distance(*nearest, answer.place);
        for (auto it = std::next(free.begin()); it != free.end(); ++it) {
            const double distance = WindowPlaceInfo::Distance(*it, answer.place);
            if (distance < nearestDistance) {
                nearest = it;
                nearestDistance = distance;
            }
        }
        free.erase(nearest);
    }
    // front() needs an element. What remains keeps the stored order, so after CollectPlaces the
    // topmost, then leftmost, free place is given.
    if (free.empty())
        return false;
    place = free.front();
    return true;
}

bool WindowPlaceMemory::OnWindowMessage(int windowType, QWidget* /*window*/, int message)
{
    if (message != kMessageExitSizeMove)
        return false;
    CollectPlaces(windowType);
    return true;
}

void WindowPlaceMemory::CollectPlaces(int windowType)
{
    WindowWithPlaceFinder finder;
    finder.Query(windowType);
    PlaceList places;
    places.reserve(finder.GetAnswers().size());
    for (const WindowWithPlaceFinder::Answer& answer : finder.GetAnswers())
        places.push_back(answer.place);
    // Sorting makes the prefixes stored below independent of the order in which windows answered,
    // except where two share the same top-left corner; those keep their answer order.
    std::stable_sort(places.begin(), places.end(), [](const WindowPlaceInfo& a, const WindowPlaceInfo& b) {
        if (a.position.top != b.position.top)
            return a.position.top < b.position.top;
        return a.position.left < b.position.left;
    });
    const int count = static_cast<int>(places.size());
    // With three windows open this rewrites the entries for 1, 2 and 3, so a layout collected
    // earlier for fewer windows is replaced, while entries for 4 or more stay. The full list is
    // moved last since the prefixes are copied out of it. With no answers just the entry for 0 is
    // set, to an empty list.
    for (int k = 1; k < count; ++k)
        m_entries[Key(windowType, k)] = PlaceList(places.begin(), places.begin() + k);
    m_entries[Key(windowType, count)] = std::move(places);
}

void WindowPlaceMemory::Save(IOStream& out) const
{
    out.BeginBlock("placer");
    for (const auto& [key, places] : m_entries) {
        out.BeginBlock("infos");
        out.WriteInt("type", key.first);
        for (const WindowPlaceInfo& place : places) {
            out.BeginBlock("place_info");
            place.Save(out);
            out.EndBlock();
        }
        out.EndBlock();
    }
    out.EndBlock();
}

void WindowPlaceMemory::Load(IIStream& in)
{
    m_entries.clear();
    CString key;
    while (in.ReadKey(key)) {
        if (key != "placer" || in.GetValueType() != StreamValueType::Block) {
            in.SkipValue();
            continue;
        }
        in.EnterBlock();
        while (in.ReadKey(key)) {
            if (key != "infos" || in.GetValueType() != StreamValueType::Block) {
                in.SkipValue();
                continue;
            }
            in.EnterBlock();
            // The entry is gathered in locals and stored once its block has been read to the end,
            // so a fault inside it leaves no half-filled entry.
            bool hasType = false;
            int windowType = 0;
            PlaceList places;
            while (in.ReadKey(key)) {
                if (key == "type") {
                    windowType = in.ReadInt();
                    hasType = true;
                } else if (key == "place_info" && in.GetValueType() == StreamValueType::Block) {
                    in.EnterBlock();
                    WindowPlaceInfo place;
                    place.Load(in); // reads up to the end of the block and leaves it
                    places.push_back(place);
                } else {
                    in.SkipValue();
                }
            }
            // An entry without a window type belongs to no window: it is dropped.
            if (hasType)
                SetEntry(windowType, std::move(places));
        }
    }
}

void WindowPlaceMemory::Save() const
{
    if (m_filePath.isEmpty())
        return;
    try {
        EnsureFolder(QFileInfo(m_filePath).absolutePath());
        COStreamText out(m_filePath);
        Save(out);
        // Close stays inside the try so that an exception while finishing the file is logged too.
        out.Close();
    } catch (const std::exception& error) {
        LogWarning(CString("The window places could not be saved: ") + error.what());
    }
}

void WindowPlaceMemory::Load()
{
    // Cleared here as well, because the early returns below do not reach the stream version that
    // clears.
    m_entries.clear();
    if (m_filePath.isEmpty())
        return;
    const QFileInfo file(m_filePath);
    if (!file.exists())
        return; // no places yet: windows use their own placement
    if (file.size() > kMaxFileSize) {
        LogWarning(CString("The window places file is too large and was ignored: ") + CString(m_filePath));
        return;
    }
    try {
        CIStreamText in(m_filePath);
        Load(in);
    } catch (const std::exception& error) {
        LogWarning(CString("The window places file is damaged; the places read before the fault are used: ") +
                   error.what());
    }
}

} // namespace tessaro
