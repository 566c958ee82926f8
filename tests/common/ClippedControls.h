// The check that a window shows its controls whole, for widget tests and screenshot programs: every
// visible button and label below a root window lies inside each of its visible ancestors up to the
// root, and is at least as large as its minimum size hint (for a label whose height follows its width, at
// least as high as that width needs). Inside a scroll area, an extent the user can scroll to is not checked
// against the viewport; a side whose scroll bar is switched off is, and above the viewport only the
// part of the control the viewport shows is checked (a control scrolled out of view is not). The
// title-bar buttons of a docking pane, which the toolkit's dock layout places at the style's title
// height, are left out.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tessaro::test {

// How the control is named in a finding: its class, object name and text.
inline QString DescribeControl(const QWidget& control)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(&control))
        text = label->text();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(control.metaObject()->className()), control.objectName(),
             text.left(40).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

// Whether `inner` (in the coordinates of `ancestor`) lies inside the ancestor, leaving out the
// directions in which the ancestor, a scroll area's viewport, scrolls.
inline bool InsideAncestor(const QRect& inner, const QWidget& ancestor)
{
    QRect bounds = ancestor.rect();
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(ancestor.parentWidget());
        area && area->viewport() == &ancestor) {
        if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            bounds.setLeft(inner.left());
            bounds.setRight(inner.right());
        }
        if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            bounds.setTop(inner.top());
            bounds.setBottom(inner.bottom());
        }
    }
    return bounds.contains(inner);
}

// The findings for one control, empty when it is shown whole.
inline QStringList CheckControl(const QWidget& control, const QWidget& root)
{
    QStringList findings;
    // A size the code fixed below the style's minimum (a small "::" button) is the one intended.
    const QSize minimum = control.minimumSizeHint().boundedTo(control.maximumSize());
    const int neededHeight =
        control.hasHeightForWidth() ? control.heightForWidth(control.width()) : minimum.height();
    if (control.width() < minimum.width() || control.height() < neededHeight)
        findings << QStringLiteral("%1 is %2x%3, smaller than its minimum %4x%5")
                        .arg(DescribeControl(control))
                        .arg(control.width())
                        .arg(control.height())
                        .arg(minimum.width())
                        .arg(neededHeight);
    // The part of the control checked, in the coordinates of `from`: the whole control up to the
    // first scroll area's viewport, the part that viewport shows above it.
    const QWidget* from = &control;
    QRect part = control.rect();
    for (const QWidget* ancestor = control.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect inner(from->mapTo(ancestor, part.topLeft()), part.size());
        if (!InsideAncestor(inner, *ancestor))
            findings << QStringLiteral("%1 at %2,%3 %4x%5 is cut off by %6 \"%7\" of %8x%9")
                            .arg(DescribeControl(control))
                            .arg(inner.x())
                            .arg(inner.y())
                            .arg(inner.width())
                            .arg(inner.height())
                            .arg(QString::fromLatin1(ancestor->metaObject()->className()),
                                 ancestor->objectName())
                            .arg(ancestor->width())
                            .arg(ancestor->height());
        if (ancestor == &root)
            break;
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
            area && area->viewport() == ancestor) {
            part = inner & ancestor->rect();
            from = ancestor;
            if (part.isEmpty())
                break;
        }
    }
    return findings;
}

// The findings for every visible button and label below `root` (visible itself).
inline QStringList FindClippedControls(const QWidget& root)
{
    QStringList findings;
    if (!root.isVisible())
        return findings;
    for (const QWidget* control : root.findChildren<QWidget*>())
        if ((qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QLabel*>(control)) &&
            control->isVisibleTo(&root) && control->isVisible() &&
            !control->objectName().startsWith(QLatin1String("qt_dockwidget_")))
            findings << CheckControl(*control, root);
    return findings;
}

} // namespace tessaro::test
