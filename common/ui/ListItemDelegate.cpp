/*
 * Gives list lines one fixed size and indents them by level. sizeHint() returns the size that was
 * set, while naturalWidth() measures a line's real need.
 */
#include "ui/ListItemDelegate.h"

namespace pellam {

ListItemDelegate::ListItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(m_lineWidth, m_lineHeight);
}

int ListItemDelegate::naturalWidth(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const int level = index.data(LevelRole).toInt();
    // Must match the shift in paint(): level 2 with a step of 10 adds 20 pixels.
    const int indent = level > 0 && m_indentStep > 0 ? level * m_indentStep : 0;
    // The base class is named because this class's sizeHint() ignores the text.
    return indent + QStyledItemDelegate::sizeHint(option, index).width();
}

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem indented(option);
    const int level = index.data(LevelRole).toInt();
    // Only the left edge moves, so the line gets narrower and its right edge stays.
    if (level > 0 && m_indentStep > 0)
        indented.rect.setLeft(indented.rect.left() + level * m_indentStep);
    QStyledItemDelegate::paint(painter, indented, index);
}

} // namespace pellam
