#pragma once
// ReportSettings: how pictures are made for reports, printing and exports: whether a background
// colour replaces the window background, that colour, screen- or print-optimised pictures and
// the picture resolution. Stored in the profile section "Report" ("background", "background_color",
// "format", "image_dpi"); one cached copy is filled by the first Load and replaced by every Save.
// Threads: user-interface thread only (the cache has no lock).
#include "platform/dravune/DpiSource.h"

#include <QRgb>

namespace tessaro {

class ReportSettings
{
public:
    static constexpr const char* Section = "Report";
    static constexpr const char* KeyBackground = "background";
    static constexpr const char* KeyBackgroundColor = "background_color";
    static constexpr const char* KeyFormat = "format";
    static constexpr const char* KeyImageDpi = "image_dpi";

    enum Format : int
    {
        formatScreen = 1,
        formatScreenLegacy = 2, // read as formatScreen
        formatPrint = 64,
    };
    static constexpr int MinImageDpi = 96;
    static constexpr int MaxImageDpi = 2400;

    ReportSettings() = default;

    int background = 0;
    unsigned backgroundColor = 0xFFFFFF; // 0x00BBGGRR as the profile keeps it
    int format = formatScreen;
    int imageDpi = 192; // 0: the display's resolution

    // The cached settings, or (first time) the profile's: "background" as 0 or 1, a resolution
    // below 96 as 96 (0 stays 0), white when the background is off. A malformed or unusable stored
    // value reads as its default and is reported once.
    void Load();
    // Makes this record the cached settings and writes it to the profile; false when the profile
    // cannot be saved.
    bool Save() const;
    // Forgets the cached copy: the next Load reads the profile (tests).
    static void ResetCache();

    // The colour exported pictures and diagrams are laid on (0x00BBGGRR): the background colour
    // when the background option is on, else white.
    unsigned GetBackgroundColor() const;
    // The background colour as a Qt colour, and back.
    QRgb GetBackgroundRgb() const;
    void SetBackgroundRgb(QRgb rgb);
};

// The loaded settings' GetBackgroundColor, as a Qt colour.
QRgb GetReportBackgroundColor();

// A source of exactly 96 dpi: the target of the copies and exports of windows.
DpiSource MakeStandardDpiSource();
// The resolution of exported pictures: the settings' image resolution, or the main window's when
// it is 0 (96 dpi without a main window).
DpiSource MakeExportDpiSource();
inline DpiSource GetExportDpiSource()
{
    return MakeExportDpiSource();
}

} // namespace tessaro
