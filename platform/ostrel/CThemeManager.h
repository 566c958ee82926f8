#pragma once
// CThemeManager: the application's visual themes. Each theme has an id, a name, a Qt style and a
// palette; SetTheme makes one current and applies it to the running application (style and
// palette), so every window follows. Theme 0 is the default theme (the platform style with its own
// palette), theme 1 the modern theme (Fusion with a flat, darker workspace).
#include "platform/framework/CString.h"

#include <QPalette>
#include <QString>

#include <functional>
#include <vector>

namespace tessaro {

class CThemeManager
{
public:
    struct Theme
    {
        int id = 0;
        CString name;
        QString styleName; // a QStyleFactory key; empty keeps the style the application started with
        // Builds the palette from the style's standard palette; empty keeps the standard palette.
        std::function<QPalette(const QPalette& standard)> palette;
    };

    static constexpr int kDefaultTheme = 0;
    static constexpr int kModernTheme = 1;

    // Knows the default and the modern theme; nothing is applied yet.
    CThemeManager();

    // Adds a theme or replaces the one with the same id.
    void RegisterTheme(Theme theme);
    const std::vector<Theme>& GetThemes() const { return m_themes; }
    const Theme* FindTheme(int id) const;

    // Makes the theme current and applies it to the application; false for an unknown id
    // (nothing changes).
    bool SetTheme(int id);
    int GetTheme() const { return m_current; }

    // The colour of the MDI workspace under the current theme.
    QColor GetWorkspaceColor() const;

private:
    std::vector<Theme> m_themes;
    int m_current = -1;
};

} // namespace tessaro
