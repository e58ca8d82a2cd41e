#pragma once

#include <QStyledItemDelegate>

namespace pellam {

// Paints the lines of the folder and file lists: a fixed line height, an
// indentation by the level an item carries (folder tree), and a fixed width
// that sets the horizontal scroll range of the list (0: no scrolling).
class ListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The item data role that holds an item's indentation level.
    static constexpr int LevelRole = Qt::UserRole + 1;

    explicit ListItemDelegate(QObject* parent = nullptr);

    void setLineHeight(int pixels) { m_lineHeight = pixels; }
    int lineHeight() const { return m_lineHeight; }
    void setLineWidth(int pixels) { m_lineWidth = pixels; }
    int lineWidth() const { return m_lineWidth; }
    void setIndentStep(int pixels) { m_indentStep = pixels; }
    int indentStep() const { return m_indentStep; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The width a line needs to show its indentation, icon and whole text.
    int naturalWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int m_lineHeight = 16;
    int m_lineWidth = 0;
    int m_indentStep = 0;
};

} // namespace pellam
