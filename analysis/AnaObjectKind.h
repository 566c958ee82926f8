#pragma once
// The kind vocabulary of the analysis objects: for every kind id (0 to 23) its persistent key (the
// word stored in collection files, object records, object ids and connection records), its
// translated display name, its one-letter caption prefix, and the captions and titles built from
// them; and the small operations on the connections between objects that the collection, the
// connection tool and the cursor markers of lines use.
//
// The key table is built once on first use and read-only afterwards; the other functions are
// pure. Texts are translated on the user-interface thread.
#include "platform/framework/CString.h"

#include <cstddef>
#include <vector>

namespace tessaro {

class AnaObject;

struct AnaObjectKindKey
{
    const char* key;
    int kind;
};

// The 22 pairs of key and kind id in their fixed order; `count` receives 22.
const AnaObjectKindKey* GetAnaObjectKindKeyTable(std::size_t& count);
// The display name of the kind ("Spot", "Line", "Area" ...), translated; empty for kinds 7, 21 and
// every id outside the table.
CString GetAnaObjectKindDisplayName(int kind);
// The caption letter of the kind ("I", "L", "A", "R", "M", "D"); empty where the kind has none.
CString GetAnaObjectKindPrefix(int kind);
// "Spots" (translated) for kind 1, else empty.
CString GetAnaObjectKindPluralName(int kind);
// Short: the prefix followed by the label text ("L1", "A2", "3" for a spot); long: the display name,
// a blank and the label text ("Area 2"). Without object: "I", or "Image" translated.
CString GetAnaObjectCaption(const AnaObject* object, bool shortForm);
// The text, " - ", and the long caption of the object ("Image" without one).
CString GetAnaObjectTitle(const CString& text, const AnaObject* object);
// The first object of the vector whose short caption equals the text (case-sensitive), or null.
AnaObject* FindAnaObjectByCaption(const std::vector<AnaObject*>& objects, const CString& caption);

// True when a and b are the same object or b is among a's connections.
bool IsConnectedTo(const AnaObject* a, const AnaObject* b);
// Connected in either direction.
bool AreConnected(const AnaObject* a, const AnaObject* b);
// Appends, in vector order, every object of the vector other than `object` whose connections hold
// it and which is not excluded from connections (attribute 7).
void CollectObjectsConnectedTo(const AnaObject* object, const std::vector<AnaObject*>& objects,
                               std::vector<AnaObject*>& out);
// Nothing for null; else CollectObjectsConnectedTo, then every object of the object's own
// connections that is not excluded. An object connected both ways is appended twice.
void CollectConnectedObjects(const std::vector<AnaObject*>& objects, const AnaObject* object,
                             std::vector<AnaObject*>& out);

} // namespace tessaro
