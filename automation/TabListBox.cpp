/*
 * Draws the rows of a page list through its own item delegate, which the list's constructor
 * installs. The view asks the delegate for a row's size and then has it paint background, text
 * and, last, the focus frame. All colours and the font come from the style option.
 */
#include "automation/TabListBox.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

namespace tessaro {

namespace {

class TabItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(option.fontMetrics.height() * 2);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette& palette = option.palette;
        // The view uses one painter for many rows, so the bold font and the pen must not leak into
        // the next row.
        painter->save();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        QFont font = option.font;
        font.setBold(selected);
        painter->setFont(font);
        painter->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
        // At 96 DPI the insets are 2 and 6 pixels, at 144 DPI 3 and 9. Without a widget, 96 DPI is
        // assumed.
        const double dpi = option.widget ? option.widget->logicalDpiY() : 96.0;
        const int inset = qRound(dpi / 48.0);
        const int left = qRound(6.0 * dpi / 96.0);
        const QRect text = option.rect.adjusted(left, inset, -inset, -inset);
        painter->drawText(
            text, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
        if (option.state.testFlag(QStyle::State_HasFocus) && option.widget && option.widget->hasFocus()) {
            QStyleOptionFocusRect focus;
            // Takes over the base part, such as rectangle, state and palette, so only the
            // background colour is left to fill in.
            focus.QStyleOption::operator=(option);
            focus.backgroundColor =
                selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
            QStyle* style = option.widget->style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }
};

} // namespace

TabListBox::TabListBox(QWidget* parent) : QListWidget(parent)
{
    // The view does not own its delegate; the parent passed here deletes it.
    setItemDelegate(new TabItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Holds because the row height depends only on the view's font, not on the item.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace tessaro
