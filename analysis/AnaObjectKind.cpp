/*
 * Turns kind ids into stored keys, translated names and caption letters, and answers which objects
 * are connected. Two constant tables feed the naming half: one indexed by kind id for display
 * texts, one searched row by row for keys. Captions join those texts with an object's own label
 * text. The connection half reads the connection lists, which may record a link on one side only,
 * so several functions look from both ends.
 */
#include "analysis/AnaObjectKind.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectClassInfo.h"
#include "app/SharedHelpers.h"

#include <algorithm>
#include <array>

namespace tessaro {

namespace {

// Display name (translation key and English default) and caption letter of each kind id.
struct KindText
{
    const char* nameKey;
    const char* name;
    const char* prefix;
};

// The position of a row is its kind id, so rows must not be moved: areas fill 8 to 11. Kinds 7 and
// 21 have no name and keep blank rows so that those after them stay in place.
constexpr std::array<KindText, 24> kKindTexts = {{
    {"S0034", "Image", "I"},   {"WD0299", "Spot", ""},    {"S0044", "Cross Line", "L"},
    {"S0040", "Line", "L"},    {"S0040", "Line", "L"},    {"S0042A", "H-Line", "L"},
    {"S0041A", "V-Line", "L"}, {nullptr, "", ""},         {"S0058", "Area", "A"},
    {"S0058", "Area", "A"},    {"S0058", "Area", "A"},    {"S0058", "Area", "A"},
    {"S0045", "Ruler", "R"},   {"S0045", "Ruler", "R"},   {"S0045", "Ruler", "R"},
    {"S0046", "Measure", "M"}, {"S0046", "Measure", "M"}, {"S0047", "Drawing", "D"},
    {"S0047", "Drawing", "D"}, {"S0047", "Drawing", "D"}, {"S0047", "Drawing", "D"},
    {nullptr, "", ""},         {"S0048", "Label", ""},    {"TA001278", "Reference Temperature", ""},
}};

const KindText* FindKindText(int kind)
{
    // Tested before the cast, since a negative kind would become a huge index; -1 and 24 both give
    // null.
    if (kind < 0 || kind >= int(kKindTexts.size()))
        return nullptr;
    return &kKindTexts[std::size_t(kind)];
}

// Keeps objects marked as removed out of the collected lists, even where another object still
// lists them. IsConnectedTo and AreConnected do not make this test.
bool IsExcludedFromConnections(const AnaObject* object)
{
    return object->TestAttribute(AnaObject::AttrRemoved);
}

} // namespace

const AnaObjectKindKey* GetAnaObjectKindKeyTable(std::size_t& count)
{
    // The keys are the words stored in files, so changing one would keep existing files from
    // finding their kind. Each key and each kind occurs once, so row order does not affect the
    // searches.
    static const std::array<AnaObjectKindKey, 22> table = {{
        {"none", 0},
        {"histogram_rect", 8},
        {"histogram_circle", 10},
        {"histogram_ellipse", 9},
        {"histogram_polygon", 11},
        {"point", 1},
        {"profile_line", 3},
        {"profile_vertical", 6},
        {"profile_horizontal", 5},
        {"profile_polyline", 4},
        {"profile_cross", 2},
        {"ruler", 12},
        {"ruler_horizontal", 13},
        {"ruler_vertical", 14},
        {"measure_line", 15},
        {"measure_angle", 16},
        {"draw_arrow", 17},
        {"draw_rect", 18},
        {"draw_ellipse", 19},
        {"draw_text", 20},
        {"label", 22},
        {"reference", 23},
    }};
    count = table.size();
    return table.data();
}

CString GetAnaObjectKindKey(int kind)
{
    std::size_t count = 0;
    const AnaObjectKindKey* table = GetAnaObjectKindKeyTable(count);
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].kind == kind)
            return CString(table[i].key);
    // Kinds 7 and 21 end here. "None" matches no row when read back, so it gives 0, the same as
    // the "none" row.
    return CString("None");
}

int GetAnaObjectKindFromKey(const CString& key)
{
    std::size_t count = 0;
    const AnaObjectKindKey* table = GetAnaObjectKindKeyTable(count);
    for (std::size_t i = 0; i < count; ++i)
        if (key == table[i].key)
            return table[i].kind;
    return 0;
}

CString GetAnaObjectKindDisplayName(int kind)
{
    const KindText* text = FindKindText(kind);
    // The blank rows pass the range test but have a null name key, which must not reach the
    // translation.
    if (!text || !text->nameKey)
        return CString();
    return TranslateText(text->nameKey, text->name);
}

CString GetAnaObjectKindPrefix(int kind)
{
    const KindText* text = FindKindText(kind);
    return text ? CString(text->prefix) : CString();
}

CString GetAnaObjectKindPluralName(int kind)
{
    return kind == 1 ? TranslateText("WD0171", "Spots") : CString();
}

// The short form joins letter and label, the long form puts a space between name and label. An
// area with index 1 and the base label text "2" gives "A2" or, in English, "Area 2". A null object
// is captioned as kind 0, the image.
CString GetAnaObjectCaption(const AnaObject* object, bool shortForm)
{
    if (!object)
        return shortForm ? GetAnaObjectKindPrefix(0) : GetAnaObjectKindDisplayName(0);
    const CString label = object->GetLabelText(false);
    if (shortForm)
        return GetAnaObjectKindPrefix(object->GetKind()) + label;
    CString caption = GetAnaObjectKindDisplayName(object->GetKind());
    if (!label.IsEmpty())
        caption += CString(" ") + label;
    return caption;
}

CString GetAnaObjectTitle(const CString& text, const AnaObject* object)
{
    return text + CString(" - ") + GetAnaObjectCaption(object, false);
}

// Compares short captions, so "A2" is found but "Area 2" is not. Spots, labels and the reference
// have no letter and may share a caption such as "1"; the first match in the vector wins.
AnaObject* FindAnaObjectByCaption(const std::vector<AnaObject*>& objects, const CString& caption)
{
    for (AnaObject* object : objects)
        if (object && GetAnaObjectCaption(object, true) == caption)
            return object;
    return nullptr;
}

// Looks only in the list of `a`, so the order of the arguments matters. An object counts as
// connected to itself, and null to nothing.
bool IsConnectedTo(const AnaObject* a, const AnaObject* b)
{
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    const std::vector<AnaObject*>& connections = a->GetConnections();
    return std::find(connections.begin(), connections.end(), b) != connections.end();
}

bool AreConnected(const AnaObject* a, const AnaObject* b)
{
    return IsConnectedTo(a, b) || IsConnectedTo(b, a);
}

void CollectObjectsConnectedTo(const AnaObject* object, const std::vector<AnaObject*>& objects,
                               std::vector<AnaObject*>& out)
{
    for (AnaObject* other : objects) {
        if (!other || other == object || IsExcludedFromConnections(other))
            continue;
        const std::vector<AnaObject*>& connections = other->GetConnections();
        if (std::find(connections.begin(), connections.end(), object) != connections.end())
            out.push_back(other);
    }
}

// Gathers the objects that list this one, then those it lists itself. Results are appended without
// clearing `out`, and an object linked from both sides is entered twice.
void CollectConnectedObjects(const std::vector<AnaObject*>& objects, const AnaObject* object,
                             std::vector<AnaObject*>& out)
{
    if (!object)
        return;
    CollectObjectsConnectedTo(object, objects, out);
    for (AnaObject* other : object->GetConnections())
        if (other && !IsExcludedFromConnections(other))
            out.push_back(other);
}

} // namespace tessaro
