/*
 * Reads the report settings through one function per value, each of which replaces an unusable
 * value and reports it, and keeps the result in a process-wide cache. Load copies that cache into
 * the object and Save replaces it, so edits to a ReportSettings object stay private until Save.
 * The free functions at the end load the settings afresh on each call and therefore follow the
 * last Save.
 */
#include "app/ReportSettings.h"

#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/WinApp.h"

#include <QWidget>

#include <climits>
#include <optional>

namespace tessaro {

namespace {

constexpr int kDefaultBackground = 1;
constexpr unsigned kDefaultColor = 0xFFFFFF;
constexpr int kDefaultDpi = 192;

// Empty until the first Load or Save, and again after ResetCache; Load takes emptiness as the sign
// to read the profile.
std::optional<ReportSettings>& Cache()
{
    static std::optional<ReportSettings> cache;
    return cache;
}

// Folds the legacy value 2 into 1, so callers meet only formatScreen or formatPrint.
int ReadFormat(const WinAppRegistry& registry)
{
    const std::optional<int> stored = registry.FindInt(ReportSettings::KeyFormat, QStringLiteral("1"));
    if (!stored)
        return ReportSettings::formatScreen;
    switch (*stored) {
    case ReportSettings::formatScreen:
    case ReportSettings::formatScreenLegacy:
        return ReportSettings::formatScreen;
    case ReportSettings::formatPrint:
        return ReportSettings::formatPrint;
    default:
        registry.ReportProblem(ReportSettings::KeyFormat, QStringLiteral("is no picture format (1 or 64)"),
                               QStringLiteral("1"));
        return ReportSettings::formatScreen;
    }
}

int ReadImageDpi(const WinAppRegistry& registry)
{
    const std::optional<int> stored =
        registry.FindInt(ReportSettings::KeyImageDpi, QString::number(kDefaultDpi));
    if (!stored)
        return kDefaultDpi;
    // Out of range falls back to the default, while a value that is merely too small is raised
    // below: -5 and 3000 give 192, 72 gives 96, and 0 passes unchanged.
    if (*stored < 0 || *stored > ReportSettings::MaxImageDpi) {
        registry.ReportProblem(ReportSettings::KeyImageDpi,
                               QStringLiteral("is out of the range 0 to %1").arg(ReportSettings::MaxImageDpi),
                               QString::number(kDefaultDpi));
        return kDefaultDpi;
    }
    if (*stored != 0 && *stored < ReportSettings::MinImageDpi) {
        registry.ReportProblem(ReportSettings::KeyImageDpi, QStringLiteral("is below the least resolution"),
                               QString::number(ReportSettings::MinImageDpi));
        return ReportSettings::MinImageDpi;
    }
    return *stored;
}

unsigned ReadColor(const WinAppRegistry& registry)
{
    const QString used = QStringLiteral("0xFFFFFF");
    const std::optional<int> stored = registry.FindInt(ReportSettings::KeyBackgroundColor, used);
    if (!stored)
        return kDefaultColor;
    if (*stored < 0 || *stored > 0xFFFFFF) {
        registry.ReportProblem(ReportSettings::KeyBackgroundColor, QStringLiteral("is no colour"), used);
        return kDefaultColor;
    }
    return static_cast<unsigned>(*stored);
}

} // namespace

void ReportSettings::Load()
{
    std::optional<ReportSettings>& cache = Cache();
    if (!cache) {
        const WinAppRegistry registry(Section, 1);
        ReportSettings loaded;
        // The full int range is allowed, so any non-zero number counts as on.
        loaded.background =
            registry.GetCheckedInt(KeyBackground, kDefaultBackground, INT_MIN, INT_MAX) != 0 ? 1 : 0;
        loaded.backgroundColor = ReadColor(registry);
        loaded.format = ReadFormat(registry);
        loaded.imageDpi = ReadImageDpi(registry);
        // The stored colour is still read, and checked, when the background is off, but it is not
        // kept.
        if (!loaded.background)
            loaded.backgroundColor = kDefaultColor;
        cache = loaded;
    }
    *this = *cache;
}

bool ReportSettings::Save() const
{
    // The cache is replaced before writing, so the new settings apply in this session even when
    // the profile cannot be saved. Values are taken as they are, without the checks made by Load.
    Cache() = *this;
    WinAppRegistry registry(Section, 1);
    bool saved = registry.SetInt(KeyBackground, background);
    saved = registry.SetInt(KeyBackgroundColor, static_cast<int>(backgroundColor)) && saved;
    saved = registry.SetInt(KeyFormat, format) && saved;
    saved = registry.SetInt(KeyImageDpi, imageDpi) && saved;
    return saved;
}

void ReportSettings::ResetCache()
{
    Cache().reset();
}

namespace {

// Red sits in the lowest byte: 0x0000FF is red and 0xFF0000 blue, the reverse of QRgb's order.
QRgb ToRgb(unsigned color)
{
    return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

} // namespace

unsigned ReportSettings::GetBackgroundColor() const
{
    return background ? backgroundColor : kDefaultColor;
}

// Gives the colour even when the background option is off, unlike GetBackgroundColor.
QRgb ReportSettings::GetBackgroundRgb() const
{
    return ToRgb(backgroundColor);
}

void ReportSettings::SetBackgroundRgb(QRgb rgb)
{
    // The alpha part of rgb is dropped, which keeps the value within the 0xFFFFFF that ReadColor
    // accepts.
    backgroundColor = static_cast<unsigned>(qRed(rgb)) | (static_cast<unsigned>(qGreen(rgb)) << 8) |
                      (static_cast<unsigned>(qBlue(rgb)) << 16);
}

QRgb GetReportBackgroundColor()
{
    ReportSettings settings;
    settings.Load();
    return ToRgb(settings.GetBackgroundColor());
}

DpiSource MakeStandardDpiSource()
{
    return DpiSource{DpiSource::StandardDpi};
}

DpiSource MakeExportDpiSource()
{
    ReportSettings settings;
    settings.Load();
    // A resolution of 0 means the display's, so the main window is asked.
    if (settings.imageDpi != 0)
        return DpiSource{settings.imageDpi};
    const WinApp* application = WinApp::Current();
    const QWidget* window = application ? application->GetMainWnd() : nullptr;
    return DpiSource{window ? window->logicalDpiX() : DpiSource::StandardDpi};
}

} // namespace tessaro
