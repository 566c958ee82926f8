#pragma once
// NoAccelEdit: a multi-line edit box that keeps the keys meant for typing. While it has the focus,
// keys without Ctrl or Alt (letters, digits, Delete, arrows, Home, End, page keys, Return) and the
// standard editing sequences (copy, cut, paste, undo, redo, select all) reach the box instead of
// shortcuts of the window that share those keys.
#include <QPlainTextEdit>

namespace tessaro {

class NoAccelEdit : public QPlainTextEdit
{
public:
    explicit NoAccelEdit(QWidget* parent = nullptr);

    // The space kept free left and right of the text, in pixels.
    void SetMargins(int left, int right);
    QMargins GetMargins() const { return viewportMargins(); }

protected:
    bool event(QEvent* event) override;
};

} // namespace tessaro
