/*
 * Turns a table of named colour recipes into complete 256-entry colour tables. A name is looked up
 * without regard to case, and the recipe found is rendered into the caller's palette, either
 * blended between its colour stops or laid out as solid bands. The default constructor, the name
 * queries and the rendering all draw on that one table, so a new entry there is enough to add a
 * palette. Inverting and quantizing then rework the ramp entries in place and leave the no-value
 * entry alone.
 */
#include "platform/norvaly/NorvalyPalette.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tessaro {

namespace {

struct Stop
{
    double position; // 0 .. 1 along the ramp
    int red;
    int green;
    int blue;
};

// A blended recipe needs at least two stops in ascending position, because rendering reads the
// pair around each level. A banded recipe uses only the order of its stops; their positions are
// ignored and can all be 0.
struct PaletteRecipe
{
    const char* name;
    std::vector<Stop> stops;
    bool banded; // each stop is one band of solid colour instead of a blended ramp
};

const std::vector<PaletteRecipe>& Recipes()
{
    // Built on the first call and constant from then on, so pointers and references into it stay
    // valid between calls. The order here is the order in which Names() lists the palettes.
    static const std::vector<PaletteRecipe> recipes = {
        {"Iron",
         {{0.0, 0, 0, 0},
          {0.15, 30, 0, 110},
          {0.35, 140, 0, 150},
          {0.55, 225, 60, 40},
          {0.75, 250, 160, 0},
          {0.9, 255, 225, 60},
          {1.0, 255, 255, 255}},
         false},
        {"Rainbow",
         {{0.0, 20, 0, 80},
          {0.15, 0, 0, 255},
          {0.35, 0, 255, 255},
          {0.5, 0, 255, 0},
          {0.65, 255, 255, 0},
          {0.85, 255, 0, 0},
          {1.0, 255, 255, 255}},
         false},
        {"Rain",
         {{0.0, 0, 0, 0},
          {0.17, 0, 0, 255},
          {0.34, 0, 255, 0},
          {0.5, 255, 255, 0},
          {0.67, 255, 0, 0},
          {0.84, 255, 0, 255},
          {1.0, 255, 255, 255}},
         false},
        {"RContrast",
         {{0.0, 0, 0, 128},
          {0.125, 0, 160, 255},
          {0.25, 0, 255, 0},
          {0.375, 255, 255, 0},
          {0.5, 255, 0, 0},
          {0.625, 0, 0, 255},
          {0.75, 0, 255, 255},
          {0.875, 255, 255, 0},
          {1.0, 255, 255, 255}},
         false},
        {"Fire",
         {{0.0, 0, 0, 0}, {0.25, 128, 0, 0}, {0.5, 255, 64, 0}, {0.75, 255, 192, 0}, {1.0, 255, 255, 192}},
         false},
        {"HotMetal", {{0.0, 0, 0, 0}, {0.375, 255, 0, 0}, {0.75, 255, 255, 0}, {1.0, 255, 255, 255}}, false},
        {"Yellow", {{0.0, 0, 0, 0}, {0.4, 128, 110, 0}, {0.8, 255, 230, 0}, {1.0, 255, 255, 255}}, false},
        {"Gray", {{0.0, 0, 0, 0}, {1.0, 255, 255, 255}}, false},
        {"GrayInverted", {{0.0, 255, 255, 255}, {1.0, 0, 0, 0}}, false},
        {"Midgray", {{0.0, 32, 32, 32}, {1.0, 224, 224, 224}}, false},
        {"Medical",
         {{0.0, 0, 0, 80},
          {0.0, 0, 0, 200},
          {0.0, 0, 130, 255},
          {0.0, 0, 220, 220},
          {0.0, 0, 180, 0},
          {0.0, 150, 230, 0},
          {0.0, 255, 255, 0},
          {0.0, 255, 160, 0},
          {0.0, 255, 60, 0},
          {0.0, 200, 0, 0},
          {0.0, 255, 255, 255}},
         true},
    };
    return recipes;
}

const PaletteRecipe* FindRecipe(const CString& name)
{
    for (const PaletteRecipe& recipe : Recipes())
        if (name.CompareNoCase(recipe.name) == 0)
            return &recipe;
    return nullptr;
}

void Render(const PaletteRecipe& recipe, NorvalyPalette& out)
{
    const auto& stops = recipe.stops;
    for (int index = 0; index < NorvalyPalette::LevelCount; ++index) {
        const double t = static_cast<double>(index) / (NorvalyPalette::LevelCount - 1);
        int red = 0;
        int green = 0;
        int blue = 0;
        if (recipe.banded) {
            // Integer division shares the levels out evenly: with 11 stops, levels 0 to 23 give
            // band 0 (23 * 11 / 255) and level 24 gives band 1 (264 / 255).
            const size_t band =
                std::min(stops.size() - 1, static_cast<size_t>(index * static_cast<int>(stops.size()) /
                                                               NorvalyPalette::LevelCount));
            red = stops[band].red;
            green = stops[band].green;
            blue = stops[band].blue;
        } else {
            // Finds the first stop at or above t, but stops at the last one so that b exists. For
            // "Iron" at level 127, t is 0.5, the pair is 0.35 and 0.55, f is 0.75 and red becomes
            // 140 + 85 * 0.75, rounded to 204.
            size_t upper = 1;
            while (upper + 1 < stops.size() && stops[upper].position < t)
                ++upper;
            const Stop& a = stops[upper - 1];
            const Stop& b = stops[upper];
            const double span = b.position - a.position;
            // Two stops at the same position would divide by zero; the upper stop's colour is
            // taken instead.
            const double f = span > 0.0 ? std::clamp((t - a.position) / span, 0.0, 1.0) : 1.0;
            red = static_cast<int>(std::lround(a.red + (b.red - a.red) * f));
            green = static_cast<int>(std::lround(a.green + (b.green - a.green) * f));
            blue = static_cast<int>(std::lround(a.blue + (b.blue - a.blue) * f));
        }
        out.SetColor(index, qRgb(red, green, blue));
    }
    // Written on every render, so a reused palette also ends up with the standard no-value colour.
    out.SetColor(NorvalyPalette::NoValueIndex, NorvalyPalette::NoValueColor);
}

} // namespace

NorvalyPalette::NorvalyPalette()
{
    // The result is not checked: "Gray" has to stay in the recipe table, or a new palette would
    // keep its zeroed colours.
    FromName("Gray", *this);
}

bool NorvalyPalette::FromName(const CString& name, NorvalyPalette& out)
{
    const PaletteRecipe* recipe = FindRecipe(name);
    if (!recipe)
        return false;
    Render(*recipe, out);
    return true;
}

bool NorvalyPalette::IsKnownName(const CString& name)
{
    return FindRecipe(name) != nullptr;
}

const std::vector<CString>& NorvalyPalette::Names()
{
    static const std::vector<CString> names = [] {
        std::vector<CString> list;
        for (const PaletteRecipe& recipe : Recipes())
            list.emplace_back(recipe.name);
        return list;
    }();
    return names;
}

CString NorvalyPalette::CanonicalName(const CString& name)
{
    // The empty result is what NorvalyPaletteDefinition::SetPaletteName takes as the sign of an
    // unknown name.
    const PaletteRecipe* recipe = FindRecipe(name);
    return recipe ? CString(recipe->name) : CString();
}

QList<QRgb> NorvalyPalette::ToColorTable() const
{
    return QList<QRgb>(m_colors.begin(), m_colors.end());
}

void NorvalyPalette::Invert()
{
    // Only the first 255 entries are swapped, 0 with 254 and so on; level 127 is the middle and
    // keeps its colour.
    std::reverse(m_colors.begin(), m_colors.begin() + LevelCount);
}

void NorvalyPalette::Quantize(int steps)
{
    if (steps < 2 || steps >= LevelCount)
        return;
    // Samples come from this copy, so no band picks up a colour already written for another.
    const std::array<QRgb, EntryCount> ramp = m_colors;
    for (int index = 0; index < LevelCount; ++index) {
        // With 4 steps, levels 0 to 63 form band 0, which shows level 31 (255 / 8), and the last
        // band shows level 223 (7 * 255 / 8).
        const int band = index * steps / LevelCount;
        // Each band shows the ramp colour at its middle.
        const int source = std::min(LevelCount - 1, (2 * band + 1) * LevelCount / (2 * steps));
        m_colors[static_cast<size_t>(index)] = ramp[static_cast<size_t>(source)];
    }
}

} // namespace tessaro
