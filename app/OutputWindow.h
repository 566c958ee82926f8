#pragma once
// OutputWindow: the Messages pane. It shows the event log's entries one per line, newest last:
// the time (and, for a batch of repeated errors, the time of the last one), then the text, in a
// colour per kind (information, warning, error). The log reaches it through SystemLogOutput;
// the main frame connects it (SystemLog::SetOutput) and says how it is brought up (SetShowUpHandler).
// The pane keeps at most kMaxLines lines: the oldest go first. User-interface thread only.
#include "app/SystemLogOutput.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>

class QListWidget;

namespace tessaro {

class OutputWindow : public QWidget, public SystemLogOutput
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 5000;

    explicit OutputWindow(QWidget* parent = nullptr);
    ~OutputWindow() override;

    void MessageOutput(int kind, const CString& text, const CDateTime& localTime,
                       const CDateTime& localLastTime) override;
    // Runs the show-up handler (the frame shows its Messages pane without activating it), or shows
    // this window when there is none; then scrolls to the newest line.
    void ShowUp() override;
    void ClearOutput() override;
    // (0, 0) restores the normal colours; otherwise text and background as 0x00BBGGRR values.
    void SetColor(std::uint32_t textColor, std::uint32_t backColor) override;

    void SetShowUpHandler(std::function<void()> handler);
    void ScrollToEnd();

    // What is shown (tests and copying): line count, a line's text and its kind.
    int GetLineCount() const;
    QString GetLineText(int line) const;
    int GetLineKind(int line) const;
    // The colours last set by SetColor; invalid while the normal colours are used.
    QColor GetTextColor() const { return m_textColor; }
    QColor GetBackColor() const { return m_backColor; }

    // The text of one entry as shown: "(time) text" or "(time - last time) text".
    static QString FormatLine(const CString& text, const CDateTime& localTime,
                              const CDateTime& localLastTime);
    // The colour of a kind's lines on the normal background; invalid for information (the palette's text).
    static QColor KindColor(int kind);
    // A colour given as 0x00BBGGRR.
    static QColor FromColorRef(std::uint32_t value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CopySelection() const;
    void ApplyColors();

    QListWidget* m_list = nullptr; // child widget
    std::function<void()> m_showUp;
    QColor m_textColor;
    QColor m_backColor;
};

} // namespace tessaro
