/*
 * Keeps a list of themes keyed by id and applies a chosen one to the whole application. SetTheme
 * looks the theme up, records it as current, switches the Qt style if needed and then sets a
 * palette derived from that style's standard palette. The style name found at the first switch is
 * kept for the whole process, shared by all managers, so themes without a style name can return to
 * it.
 */
#include "platform/ostrel/CThemeManager.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace tessaro {

namespace {
// The style the application had before any theme was applied (the default theme goes back to it).
QString& OriginalStyleName()
{
    static QString name;
    return name;
}
} // namespace

CThemeManager::CThemeManager()
{
    RegisterTheme({kDefaultTheme, CString("Default"), QString(), {}});
    RegisterTheme({kModernTheme, CString("Modern"), QStringLiteral("Fusion"), [](const QPalette& standard) {
                       QPalette palette = standard;
                       // darker(125) divides the brightness by 1.25, so 160 becomes 128. Starting
                       // from the standard palette keeps repeated switches from darkening further.
                       const QColor workspace = standard.color(QPalette::Dark).darker(125);
                       palette.setColor(QPalette::Dark, workspace);
                       palette.setColor(QPalette::Window, standard.color(QPalette::Window).lighter(102));
                       palette.setColor(QPalette::Highlight, QColor(0x2d, 0x7d, 0xd2));
                       palette.setColor(QPalette::HighlightedText, Qt::white);
                       return palette;
                   }});
}

void CThemeManager::RegisterTheme(Theme theme)
{
    for (auto& existing : m_themes) {
        if (existing.id == theme.id) {
            existing = std::move(theme);
            return;
        }
    }
    m_themes.push_back(std::move(theme));
}

// The pointer leads into m_themes; a later RegisterTheme can invalidate it or change what it
// shows.
const CThemeManager::Theme* CThemeManager::FindTheme(int id) const
{
    for (const auto& theme : m_themes)
        if (theme.id == id)
            return &theme;
    return nullptr;
}

bool CThemeManager::SetTheme(int id)
{
    const Theme* theme = FindTheme(id);
    if (!theme)
        return false;
    // Recorded before the application check, so GetTheme answers the new id even when there is no
    // QApplication to restyle.
    m_current = id;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return true;
    QString& original = OriginalStyleName();
    // Must run before setStyle, or a theme's own style would be remembered as the original.
    if (original.isEmpty() && QApplication::style())
        original = QApplication::style()->name();
    const QString styleName = theme->styleName.isEmpty() ? original : theme->styleName;
    if (!styleName.isEmpty() && (!QApplication::style() || QApplication::style()->name().compare(
                                                               styleName, Qt::CaseInsensitive) != 0)) {
        // An unknown style name creates nothing: the running style stays and the palette below is
        // still applied.
        if (QStyle* style = QStyleFactory::create(styleName))
            QApplication::setStyle(style); // the application takes the style over
    }
    // Read after the switch, because the standard palette belongs to the style now in force.
    const QPalette standard = QApplication::style()->standardPalette();
    QApplication::setPalette(theme->palette ? theme->palette(standard) : standard);
    return true;
}

QColor CThemeManager::GetWorkspaceColor() const
{
    return QApplication::palette().color(QPalette::Dark);
}

} // namespace tessaro
