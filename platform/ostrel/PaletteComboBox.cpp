/*
 * Fills a combo box with the known palettes and reports the user's choice by name. Each entry
 * stores the palette name as its data as well as its text, and lookups in both directions go
 * through that data. SelectPalette finds only what LoadPalettes has added, so the list must be
 * filled first.
 */
#include "platform/ostrel/PaletteComboBox.h"

#include "platform/norvaly/NorvalyPalette.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace tessaro {

namespace {

// A strip of the palette's ramp for the list entry.
QIcon PaletteIcon(const NorvalyPalette& palette)
{
    constexpr int levels = NorvalyPalette::LevelCount;
    QImage ramp(levels, 1, QImage::Format_RGB32);
    for (int level = 0; level < levels; ++level)
        ramp.setPixel(level, 0, palette.GetColor(level));
    return QIcon(QPixmap::fromImage(ramp.scaled(48, 12)));
}

} // namespace

PaletteComboBox::PaletteComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(48, 12));
    // The activated signal comes only from user action, so SelectPalette and LoadPalettes never
    // emit PaletteSelected.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Q_EMIT PaletteSelected(itemData(index).toString());
    });
}

PaletteComboBox::~PaletteComboBox() = default;

void PaletteComboBox::LoadPalettes()
{
    const QSignalBlocker blocker(this);
    clear();
    for (const CString& name : NorvalyPalette::Names()) {
        NorvalyPalette palette;
        NorvalyPalette::FromName(name, palette);
        addItem(PaletteIcon(palette), name.toQString(), name.toQString());
    }
    // Adding to an empty combo box makes the first entry current, so the selection is cleared
    // again while signals are still blocked.
    setCurrentIndex(-1);
}

bool PaletteComboBox::SelectPalette(const CString& name)
{
    // findData matches the exact spelling, hence the canonical name.
    const CString canonical = NorvalyPalette::CanonicalName(name);
    const int index = canonical.IsEmpty() ? -1 : findData(canonical.toQString());
    setCurrentIndex(index);
    return index >= 0;
}

CString PaletteComboBox::GetSelectedPalette() const
{
    const int index = currentIndex();
    return index >= 0 ? CString(itemData(index).toString()) : CString();
}

} // namespace tessaro
