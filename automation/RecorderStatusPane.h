#pragma once
// RecorderStatusPane: the common part of the recorder status panes of the automation panel: a
// centred state line ("443") in the state's colours, the label "Writing to location:" and the path
// being written ("417", "--" when none). The panes widen with the panel and never grow taller than
// they need. User-interface thread only.
#include "platform/framework/CString.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tessaro {

class RecorderStatusPane : public QWidget
{
public:
    // The text shown for no file.
    static constexpr const char* NoPath = "--";
    // Shows (true) or hides (false) the pane in its host (the automation panel).
    using PaneVisibilityHook = std::function<void(bool show)>;

    explicit RecorderStatusPane(QWidget* parent = nullptr);
    ~RecorderStatusPane() override;

    void SetPaneVisibilityHook(PaneVisibilityHook hook) { m_paneVisibility = std::move(hook); }

    QString GetStateText() const;
    QColor GetStateTextColour() const { return m_text; }
    QColor GetStateBackground() const { return m_background; }
    QString GetPathText() const;

protected:
    // Adds a line between the state line and the location label (the image pane's rate line).
    void InsertLine(QWidget* line);
    void ShowState(const CString& text, const QColor& textColour, const QColor& background);
    // The path, or "--" when it is empty.
    void ShowPath(const CString& path);
    void ShowPane(bool show)
    {
        if (m_paneVisibility)
            m_paneVisibility(show);
    }

private:
    QLabel* m_state = nullptr; // "443"
    QLabel* m_path = nullptr;  // "417"
    QVBoxLayout* m_layout = nullptr;
    QColor m_text;
    QColor m_background;
    PaneVisibilityHook m_paneVisibility;
};

} // namespace tessaro
