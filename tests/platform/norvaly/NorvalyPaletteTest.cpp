/*
 * Checks the colour palettes and the definition that chooses and adjusts one. A palette is filled
 * by name and then reversed or reduced to bands in place; its levels below LevelCount form the
 * ramp, while the entry at NoValueIndex has a fixed colour outside it. The definition keeps name,
 * steps, inversion and isotherms as separate parts, each with its own mask bit. Assign copies the
 * parts a mask selects, and the change handler hears of real changes only, with their bits and the
 * sender.
 */
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/NorvalyPaletteDefinition.h"

#include <gtest/gtest.h>

#include <set>

using namespace tessaro;

TEST(NorvalyPaletteTest, EveryUsualPaletteIsFoundByNameWithoutRegardToCase)
{
    for (const char* name : {"Iron", "iron", "RAINBOW", "Rain", "Fire", "RContrast", "Midgray", "Yellow",
                             "Gray", "grayinverted", "HotMetal", "Medical"}) {
        NorvalyPalette palette;
        // The result tells whether the name is known; the palette itself comes back through the
        // second argument.
        EXPECT_TRUE(NorvalyPalette::FromName(name, palette)) << name;
        EXPECT_EQ(palette.ToColorTable().size(), 256) << name;
        EXPECT_EQ(palette.GetColor(NorvalyPalette::NoValueIndex), NorvalyPalette::NoValueColor) << name;
    }
    EXPECT_EQ(NorvalyPalette::CanonicalName("hotmetal"), CString("HotMetal"));
}

TEST(NorvalyPaletteTest, UnknownNameLeavesThePaletteUnchanged)
{
    NorvalyPalette palette;
    // Gives the palette known content first, so a failed lookup that cleared or partly filled it
    // would show in the comparison.
    NorvalyPalette::FromName("Iron", palette);
    const NorvalyPalette before = palette;
    EXPECT_FALSE(NorvalyPalette::FromName("NoSuchPalette", palette));
    EXPECT_EQ(palette, before);
    // CanonicalName has no success flag: an empty string is its answer for an unknown name.
    EXPECT_TRUE(NorvalyPalette::CanonicalName("NoSuchPalette").IsEmpty());
}

TEST(NorvalyPaletteTest, RampsRunFromTheirLowToTheirHighColour)
{
    NorvalyPalette gray;
    NorvalyPalette::FromName("Gray", gray);
    EXPECT_EQ(gray.GetColor(0), qRgb(0, 0, 0));
    EXPECT_EQ(gray.GetColor(NorvalyPalette::LevelCount - 1), qRgb(255, 255, 255));
    // Neighbouring levels may share a colour, so the check asks that red never falls, not that it
    // rises at every step.
    for (int i = 1; i < NorvalyPalette::LevelCount; ++i)
        EXPECT_GE(qRed(gray.GetColor(i)), qRed(gray.GetColor(i - 1)));

    NorvalyPalette inverted;
    NorvalyPalette::FromName("GrayInverted", inverted);
    EXPECT_EQ(inverted.GetColor(0), qRgb(255, 255, 255));
    EXPECT_EQ(inverted.GetColor(NorvalyPalette::LevelCount - 1), qRgb(0, 0, 0));

    NorvalyPalette iron;
    NorvalyPalette::FromName("Iron", iron);
    EXPECT_EQ(iron.GetColor(0), qRgb(0, 0, 0));
    EXPECT_EQ(iron.GetColor(NorvalyPalette::LevelCount - 1), qRgb(255, 255, 255));
}

TEST(NorvalyPaletteTest, InvertReversesTheRampAndKeepsTheNoValueColour)
{
    NorvalyPalette palette;
    NorvalyPalette::FromName("Rainbow", palette);
    // The copy is reversed and the original kept for comparison: level 0 of the copy must show
    // what the original has at LevelCount - 1.
    NorvalyPalette reversed = palette;
    reversed.Invert();
    for (int i = 0; i < NorvalyPalette::LevelCount; ++i)
        EXPECT_EQ(reversed.GetColor(i), palette.GetColor(NorvalyPalette::LevelCount - 1 - i));
    // The no-value entry stays out of the reversal; otherwise pixels without a value would change
    // colour with the ramp.
    EXPECT_EQ(reversed.GetColor(NorvalyPalette::NoValueIndex), NorvalyPalette::NoValueColor);
}

TEST(NorvalyPaletteTest, QuantizeGivesExactlyTheAskedNumberOfBands)
{
    for (int steps : {2, 5, 16}) {
        NorvalyPalette palette;
        NorvalyPalette::FromName("Gray", palette);
        palette.Quantize(steps);
        // The set drops repeats, so its size is the number of different colours left: fewer than
        // asked would mean merged bands, more would mean levels that escaped the banding.
        std::set<QRgb> colours;
        for (int i = 0; i < NorvalyPalette::LevelCount; ++i)
            colours.insert(palette.GetColor(i));
        EXPECT_EQ(static_cast<int>(colours.size()), steps);
    }
}

TEST(NorvalyPaletteDefinitionTest, AssignCopiesOnlyTheMaskedPartsAndReportsChanges)
{
    NorvalyPaletteDefinition source;
    source.SetPaletteName("rainbow");
    source.SetColorSteps(8);
    source.SetInverted(true);
    source.SetIsothermT(2, 25.0);
    // The name is stored in its canonical spelling, so "rainbow" and "Rainbow" give equal
    // definitions.
    EXPECT_EQ(source.GetPaletteName(), CString("Rainbow"));

    NorvalyPaletteDefinition target;
    unsigned reported = 0;
    const void* reportedSender = nullptr;
    target.SetChangeHandler([&](unsigned parts, const void* sender) {
        reported |= parts;
        reportedSender = sender;
    });
    // Only the address serves as the sender's identity; the value is never read.
    const int sender = 0;
    const unsigned changed = target.Assign(source, &sender, NorvalyPaletteDefinition::DefaultsMask);
    EXPECT_EQ(changed, NorvalyPaletteDefinition::PartName | NorvalyPaletteDefinition::PartSteps |
                           NorvalyPaletteDefinition::PartInverted);
    EXPECT_EQ(reported, changed);
    EXPECT_EQ(reportedSender, &sender);
    EXPECT_FALSE(target.IsWithVisibleIsotherms()); // the defaults mask leaves isotherms out

    // Name, steps and inversion already match after the first call, so the isotherms are the one
    // part reported although the mask asks for all. With nothing left to differ, the same call
    // then returns 0.
    EXPECT_EQ(target.Assign(source, nullptr, NorvalyPaletteDefinition::PartAll),
              unsigned(NorvalyPaletteDefinition::PartIsotherms));
    EXPECT_EQ(target, source);
    EXPECT_EQ(target.Assign(source, nullptr, NorvalyPaletteDefinition::PartAll), 0u);
}

TEST(NorvalyPaletteDefinitionTest, IsothermsAreSetAndDeletedByIndex)
{
    NorvalyPaletteDefinition definition;
    int changes = 0;
    definition.SetChangeHandler([&](unsigned, const void*) { ++changes; });
    definition.SetIsothermT(2, 10.0);
    definition.SetIsothermT(5, 30.0);
    definition.SetIsothermT(5, 30.0); // unchanged: no event
    definition.SetIsothermT(99, 1.0); // no such isotherm
    // Four calls make two changes: 10.0 at index 2 and 30.0 at index 5. The repeated value and
    // index 99 raise no event.
    EXPECT_EQ(changes, 2);
    NorvalyPaletteDefinition::Isotherm isotherm;
    ASSERT_TRUE(definition.GetIsotherm(5, isotherm));
    EXPECT_DOUBLE_EQ(isotherm.value, 30.0);
    definition.DeleteIsotherm(2);
    definition.DeleteIsotherm(2);
    // The second deletion finds nothing to remove, so the count goes from 2 to 3 and not to 4.
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(definition.GetIsotherm(2, isotherm));
    EXPECT_TRUE(definition.IsWithVisibleIsotherms());
}
