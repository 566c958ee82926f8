#pragma once
// NoAccelEdit: the multi-line edit box of every window and dialog. While it has the focus, keys
// without Ctrl or Alt (letters, digits, Delete, arrows, Home, End, page keys, Return) and the
// standard editing sequences (copy, cut, paste, undo, redo, select all) reach the box instead of
// shortcuts of the window that share those keys. It inserts pasted, dropped or middle-clicked data
// only when there is some: a middle click while nothing on the display holds a selection hands
// the box no data, which Qt's own box does not survive.
#include <QPlainTextEdit>

namespace tessaro {

class NoAccelEdit : public QPlainTextEdit
{
public:
    explicit NoAccelEdit(QWidget* parent = nullptr);
    NoAccelEdit(const QString& text, QWidget* parent);

    // The space kept free left and right of the text, in pixels.
    void SetMargins(int left, int right);
    QMargins GetMargins() const { return viewportMargins(); }

protected:
    bool event(QEvent* event) override;
    // Refuse missing data and data without any format.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace tessaro
