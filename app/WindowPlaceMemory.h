#pragma once
// WindowPlaceMemory: where MDI child windows of each type were last arranged. For each window
// type and number of open windows of that type it keeps the list of places those windows had;
// a new window takes the remembered place that no open window occupies.
//
// The places are re-collected whenever the user finishes moving or sizing a window of a type
// (OnWindowMessage with 562), loaded from the places file on first use and written back once, by
// the main frame when it is destroyed (Save). The file is "lastplaces.wmm" in the folder "WMM" of
// the instance's application-data folder, a keyed-value text stream:
//
//   placer {                       -- one block for the whole memory
//     infos {                      -- one block per entry, in key order
//       type i <window type>
//       place_info { ...WindowPlaceInfo keys... }   -- one per place, in list order
//     }
//   }
//
// The number of windows of an entry is not stored: it is the number of its "place_info" blocks.
// A broken file loads the entries completed before the fault and is reported in the event log.
//
// User-interface thread only (the bus queries run there); no lock.
#include "app/WindowPlaceInfo.h"

#include <QString>

#include <map>
#include <utility>
#include <vector>

class QWidget;

namespace tessaro {

class IIStream;
class IOStream;

class WindowPlaceMemory
{
public:
    // Key of an entry: window type and number of windows.
    using Key = std::pair<int, int>;
    using PlaceList = std::vector<WindowPlaceInfo>;

    // The window message that ends a user move or resize.
    static constexpr int kMessageExitSizeMove = 562;
    // Places files larger than this are not read.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // The program's memory, made (and its file loaded) on first use, destroyed at exit.
    static WindowPlaceMemory& Instance();
    // The places file of this program instance; computed once per run.
    static QString GetPlacesFilePath();

    // A memory over the places file at path (loaded at once; empty path: nothing is loaded and
    // Save writes nothing).
    explicit WindowPlaceMemory(const QString& filePath);

    WindowPlaceMemory(const WindowPlaceMemory&) = delete;
    WindowPlaceMemory& operator=(const WindowPlaceMemory&) = delete;

    // True and a place when one is remembered for the number of open windows of the type (the
    // new window counted once, whether or not it answers the query itself) that no other open
    // window occupies.
    bool FindFreePlace(int windowType, const QWidget* window, WindowPlaceInfo& place);
    // 562 (end of a user move or resize): re-collects the type's places and answers true.
    // Any other message: false.
    bool OnWindowMessage(int windowType, QWidget* window, int message);
    // Asks for the open windows of the type and remembers their places: the entry for all n of
    // them, sorted by top, then left, and for every k < n the first k of that list.
    void CollectPlaces(int windowType);

    // Writes the memory to the places file (through a temporary file renamed into place). A
    // failure is written to the event log and otherwise ignored.
    void Save() const;
    // Replaces the memory with the places file's content (see the class comment).
    void Load();

    // The same on streams. Load clears the memory first and throws (CFormatException) at the
    // first fault, keeping the entries completed before it.
    void Save(IOStream& out) const;
    void Load(IIStream& in);

    const QString& GetFilePath() const { return m_filePath; }
    const std::map<Key, PlaceList>& GetEntries() const { return m_entries; }
    // Null when there is no entry.
    const PlaceList* FindEntry(int windowType, int windowCount) const;
    void SetEntry(int windowType, PlaceList places);
    void Clear() { m_entries.clear(); }

private:
    QString m_filePath;
    std::map<Key, PlaceList> m_entries;
};

} // namespace tessaro
