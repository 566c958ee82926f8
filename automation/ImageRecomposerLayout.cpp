/*
 * Writes the panel arrangement as keyed values and reads it back, checking ranges and lengths on
 * the way in. Loading starts from defaults, then LoadImpl takes one key at a time and hands each
 * panel record to ReadPanel. A value out of bounds throws CFormatException, which ends the load
 * with the keys read so far already applied.
 */
#include "automation/ImageRecomposerLayout.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"

#include <algorithm>

namespace tessaro {

namespace {

CString ReadText(IIStream& in, const char* key)
{
    CString text = in.ReadStr();
    if (text.GetLength() > ImageRecomposerLayout::MaxTextLength)
        throw CFormatException(FormatString("the layout's \"%s\" is too long", key));
    return text;
}

// Both ends are allowed: with max 63, 0 and 63 pass while -1 and 64 throw.
int ReadBounded(IIStream& in, const char* key, int max)
{
    const int value = in.ReadInt();
    if (value < 0 || value > max)
        throw CFormatException(FormatString("the layout's \"%s\" %d is not in 0..%d", key, value, max));
    return value;
}

ImageRecomposerPanel ReadPanel(IIStream& in)
{
    ImageRecomposerPanel panel;
    in.EnterBlock();
    CString key;
    // The keys may come in any order, and a repeated one overwrites the earlier value. An unknown
    // key must have its value skipped so that reading can go on to the next key.
    while (in.ReadKey(key)) {
        if (key == "name")
            panel.name = ReadText(in, "name");
        else if (key == "source_index")
            panel.sourceIndex = ReadBounded(in, "source_index", ImageRecomposerLayout::MaxSourceIndex);
        else if (key == "update_condition")
            panel.updateCondition = ReadText(in, "update_condition");
        else if (key == "clear_others")
            panel.clearOthers = in.ReadBool();
        else
            in.SkipValue();
    }
    return panel;
}

} // namespace

bool ImageRecomposerLayout::UsesSource(int index) const
{
    return std::any_of(panels.begin(), panels.end(),
                       [index](const ImageRecomposerPanel& panel) { return panel.sourceIndex == index; });
}

void ImageRecomposerLayout::SaveImpl(IOStream& out) const
{
    out.WriteBool(CString("enabled"), enabled);
    out.WriteInt(CString("images_in_row"), std::int32_t(imagesInRow));
    for (const ImageRecomposerPanel& panel : panels) {
        out.BeginBlock(CString("panel"));
        out.WriteStr(CString("name"), panel.name);
        out.WriteInt(CString("source_index"), panel.sourceIndex);
        out.WriteStr(CString("update_condition"), panel.updateCondition);
        out.WriteBool(CString("clear_others"), panel.clearOthers);
        out.EndBlock();
    }
}

void ImageRecomposerLayout::BeforeLoadImpl(IIStream& /*in*/)
{
    // Needed because LoadImpl appends panels and sets only the keys it meets; without it, old
    // panels and values would survive into the loaded layout.
    Reset();
}

bool ImageRecomposerLayout::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "enabled") {
        enabled = in.ReadBool();
    } else if (key == "images_in_row") {
        // The lower bound of 0 in ReadBounded keeps a negative number from turning into a huge
        // unsigned one.
        imagesInRow = unsigned(ReadBounded(in, "images_in_row", MaxImagesInRow));
    } else if (key == "panel") {
        // Checked before the record is read, so the 64th panel is still accepted and the 65th
        // throws unparsed.
        if (int(panels.size()) >= MaxPanels)
            throw CFormatException(FormatString("the layout has more than %d panels", MaxPanels));
        panels.push_back(ReadPanel(in));
    } else {
        // False tells the caller that the key is not one of this layout's and its value has not
        // been read.
        return false;
    }
    return true;
}

CString FormatPanelName(const CString& name, int index)
{
    // The index counts from 0 and the label from 1: index 0 with the name "Top" gives "Panel 1 -
    // Top" when the text is untranslated.
    CString text = FormatString(TranslateText("TA001896", "Panel %d").GetString(), index + 1);
    if (!name.IsEmpty())
        text += CString(" - ") + name;
    return text;
}

} // namespace tessaro
