#pragma once
// CBetterXTPStatusBar: a status bar of indicator panes addressed by numeric id. Pane 0 is usually
// the message pane (id 0, stretching). Each pane has a text, a width, a visible flag and an
// optional background colour (a colour swatch); texts and colours are written only when they
// change, so that frequent updates (the pixel under the pointer) do not flicker. Widths are
// remembered at the DPI they were set for and scaled when the DPI changes.
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <QColor>
#include <QStatusBar>

#include <vector>

class QLabel;

namespace tessaro {

class CBetterXTPStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit CBetterXTPStatusBar(QWidget* parent = nullptr);
    ~CBetterXTPStatusBar() override;

    // Replaces the panes with one pane per id, in order; id 0 makes a stretching message pane.
    void SetIndicators(const std::vector<CommandId>& ids);
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    // The index of the pane with that id, or -1.
    int CommandToIndex(CommandId id) const;
    CommandId GetItemID(int index) const;

    // Pane texts; false for an index out of range.
    bool SetPaneText(int index, const CString& text);
    CString GetPaneText(int index) const;
    // The same, addressed by pane id.
    bool SetIndicatorText(CommandId id, const CString& text);
    // The message pane (pane with id 0, or pane 0).
    void SetMessageText(const CString& text);

    // Pane width in pixels (the text width plus the frame margins when sized from a text).
    bool SetPaneWidth(int index, int width);
    bool SetPaneWidthFromText(int index, const CString& text);
    int GetPaneWidth(int index) const;
    bool SetPaneStretch(int index, bool stretch);
    bool IsPaneStretch(int index) const;
    bool SetPaneVisible(int index, bool visible);
    bool IsPaneVisible(int index) const;
    // An invalid colour removes the background.
    bool SetPaneBackgroundColor(int index, const QColor& color);
    QColor GetPaneBackgroundColor(int index) const;
    // The label that shows a pane (for tests and special panes), or null.
    QLabel* GetPaneLabel(int index) const;

    // Remembers the current widths as the widths at `dpi`; UpdateDpi scales them to another DPI
    // (integer arithmetic: width x newDpi / dpi).
    void RememberWidths(int dpi = 96);
    void UpdateDpi(int dpi);

private:
    struct Pane
    {
        CommandId id = 0;
        QLabel* label = nullptr; // owned through the widget tree
        int width = 0;           // 0 = sized by its contents
        int rememberedWidth = 0;
        bool stretch = false;
        bool visible = true;
        QColor background;
    };
    Pane* PaneAt(int index);
    const Pane* PaneAt(int index) const;
    void ApplyGeometry(Pane& pane);
    void Relayout();

    std::vector<Pane> m_panes;
    int m_rememberedDpi = 96;
};

} // namespace tessaro
