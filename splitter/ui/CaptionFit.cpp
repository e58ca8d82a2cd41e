/*
 * Adjusts hand-placed forms to the real width of their texts. fitToCaptions() goes down to the
 * innermost containers first; for each one fitRows() widens the captions and then pushes or
 * narrows what stands to their right, and a group box finally gets a title font that fits.
 * makeRoomForEntries() works before that by predicting where fitRows() would put a list, while
 * alignToColumn() repairs a column afterwards.
 */
#include "splitter/ui/CaptionFit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QToolButton>

#include <algorithm>

namespace kardel {

namespace {

// Pixels kept free between a caption and its right neighbour, and at the container's edge.
constexpr int kGap = 4;
// A control that would become narrower than this is moved instead of narrowed.
constexpr int kNarrowest = 40;
// Pixel size at which shrinking stops, for group titles and for captions alike.
constexpr int kSmallestTitle = 9;

bool isCaptioned(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w);
}

bool isControl(const QWidget* w)
{
    // fitToCaptions() does not look inside these widgets; anything else counts as a container.
    return isCaptioned(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

bool sameRow(const QRect& a, const QRect& b)
{
    // The vertical ranges must really overlap: rows at 20 to 36 and 40 to 56 stay separate.
    return a.top() < b.bottom() && b.top() < a.bottom();
}

// Whether the title of a group box, drawn in `font`, ends inside the box.
bool titleFits(const QGroupBox* group, const QFont& font)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.fontMetrics = QFontMetrics(font);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    // The style places the title, so its own margins are part of the measurement.
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    return label.right() < group->width();
}

void fitGroupTitle(QGroupBox* group)
{
    if (group->title().isEmpty())
        return;
    QFont title = group->font();
    const QFont body = group->font();
    // A font set in points reports a pixel size of -1, which ends the loop at once.
    while (!titleFits(group, title) && title.pixelSize() > kSmallestTitle)
        title.setPixelSize(title.pixelSize() - 1);
    if (title == body)
        return;
    // The group's own font draws its title; its controls keep the body font.
    const QList<QWidget*> inside = group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // This has to precede the group's change, because a child without a font of its own takes its
    // parent's.
    for (QWidget* w : inside)
        w->setFont(body);
    group->setFont(title);
}

void fitRows(QWidget* container)
{
    QList<QWidget*> children;
    const QList<QWidget*> all = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : all) {
        // Unnamed children and Qt's internal ones, such as the line edit inside a spin box, are
        // left alone.
        if (!w->isWindow() && !w->objectName().isEmpty() &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            children.append(w);
    }
    for (QWidget* w : std::as_const(children)) {
        // Captions only grow here; one wider than its text keeps its width.
        if (isCaptioned(w) && w->sizeHint().width() > w->width())
            w->resize(w->sizeHint().width(), w->height());
    }
    // Working from left to right lets a moved caption push the widgets after it in the same pass.
    std::sort(children.begin(), children.end(),
              [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (QWidget* w : std::as_const(children)) {
        int limit = -1;
        for (const QWidget* left : std::as_const(children)) {
            if (left != w && isCaptioned(left) && left->x() < w->x() &&
                sameRow(left->geometry(), w->geometry()))
                limit = std::max(limit, left->geometry().right() + 1 + kGap);
        }
        if (limit <= w->x())
            continue;
        const int right = w->geometry().right();
        // A box from 140 to 244 with a limit of 160 keeps its right edge and becomes 85 wide.
        if (!isCaptioned(w) && right - limit + 1 >= kNarrowest) {
            w->setGeometry(limit, w->y(), right - limit + 1, w->height());
        } else {
            w->move(limit, w->y());
            // A caption keeps inside its container when its text allows.
            const int room = container->width() - limit - kGap;
            if (isCaptioned(w) && w->width() > room)
                w->resize(std::max(room, w->sizeHint().width()), w->height());
        }
    }
}

// The width of a drop-down list's closed box that its frame and button take.
int comboChrome(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    return combo->width() - field.width();
}

int widestEntry(const QComboBox* combo, const QStringList& entries)
{
    int widest = 0;
    for (const QString& entry : entries)
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(entry));
    return widest;
}

} // namespace

void makeRoomForEntries(QComboBox* combo, const QStringList& entries,
                        const QList<QLabel*>& captions)
{
    const QLabel* rowCaption = nullptr;
    for (const QLabel* caption : captions) {
        if (caption->x() < combo->x() && sameRow(caption->geometry(), combo->geometry()))
            rowCaption = caption;
    }
    if (!rowCaption)
        return;
    const int chrome = comboChrome(combo);
    const int need = widestEntry(combo, entries);
    const int right = combo->geometry().right();
    while (true) {
        // The left edge the list will have once fitRows() has widened the caption.
        const int left =
            std::max(combo->x(), rowCaption->x() + rowCaption->sizeHint().width() + kGap);
        if (right - left + 1 - chrome >= need)
            return;
        QFont smaller = rowCaption->font();
        // QFontInfo gives a pixel size even for a font that was set in points.
        const int size = QFontInfo(smaller).pixelSize();
        if (size <= kSmallestTitle)
            return;
        smaller.setPixelSize(size - 1);
        // The whole column shrinks together, so its captions keep one size.
        for (QLabel* caption : captions) {
            caption->setFont(smaller);
            caption->adjustSize();
        }
    }
}

void fitToCaptions(QWidget* container)
{
    const QList<QWidget*> all = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : all) {
        if (!w->isWindow() && !isControl(w))
            fitToCaptions(w);
    }
    fitRows(container);
    if (auto* group = qobject_cast<QGroupBox*>(container))
        fitGroupTitle(group);
}

void alignToColumn(const QWidget* lead, QWidget* follower)
{
    if (lead->x() <= follower->x())
        return;
    const int right = follower->geometry().right();
    // With the lead at 160, a follower from 140 to 244 becomes 85 wide; below kNarrowest the right
    // edge gives way.
    follower->setGeometry(lead->x(), follower->y(), std::max(right - lead->x() + 1, kNarrowest),
                          follower->height());
}

} // namespace kardel
