/*
 * Measures a laid-out form and lists, as readable lines, the places where a text does not fit its
 * control or a control leaves its parent. lookProblems walks all descendants of the form and hands
 * each to the check for its kind; the checks share no state and only append to the one list passed
 * along, so an empty list means nothing was found. Needs are compared with the geometry the
 * widgets have at the moment of the call, so the form must have its final size before it. Saving a
 * picture of the form is separate and depends on the environment.
 */
#include "support/ui/LookProblems.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolButton>

namespace pellam::test {

namespace {

// Falls back to the class name, so that a control without an object name can still be told in a
// message.
QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QString cutOff(const QWidget* w, const QString& what, int have, int need)
{
    return QStringLiteral("%1%2 is cut off: %3 of %4 pixels")
        .arg(nameOf(w), what.isEmpty() ? QString() : QStringLiteral(" (") + what + QLatin1Char(')'))
        .arg(have)
        .arg(need);
}

bool isCaption(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w);
}

// The width and height a caption needs.
QSize neededByCaption(const QWidget* w)
{
    // An empty label returns the default QSize, -1 by -1, which no widget is smaller than. With
    // word wrap the width is 0, since lines break to fit and only the height can fall short.
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return {};
        if (label->wordWrap())
            return {0, label->heightForWidth(label->width())};
        // A picture or a formatted text: what its size hint asks.
        const QSize hint = label->sizeHint();
        return {hint.width(), label->fontMetrics().height()};
    }
    const QSize hint = w->sizeHint();
    // The hint may hold padding around the text; one line of text is enough here, so the smaller
    // height counts.
    return {hint.width(), std::min(hint.height(), w->fontMetrics().height())};
}

void checkComboBox(const QComboBox* combo, QStringList& problems)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.iconSize = combo->iconSize();
    // The style tells what is left for text once frame and arrow are taken off. The option must
    // therefore carry the combo box's own frame and editable settings, or the field would be
    // measured for another look.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // Every entry is measured, not just the current one, as any may be chosen later.
    for (int i = 0; i < combo->count(); ++i) {
        int need = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
        if (!combo->itemIcon(i).isNull())
            need += combo->iconSize().width() + 4;
        if (need > field.width())
            problems << cutOff(combo, combo->itemText(i), field.width(), need);
    }
}

// An entry wider than the list must scroll into view sideways, as far as
// its end.
void checkList(const QListWidget* list, QStringList& problems)
{
    // The scroll bar's maximum is how far the view can move: a viewport of 200 pixels and a
    // maximum of 50 show entries up to 250 wide.
    int reach = list->viewport()->width();
    if (list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        reach += list->horizontalScrollBar()->maximum();
    for (int i = 0; i < list->count(); ++i) {
        int need = list->fontMetrics().horizontalAdvance(list->item(i)->text()) + 4;
        if (!list->item(i)->icon().isNull())
            need += list->iconSize().width() + 4;
        if (need > reach)
            problems << cutOff(list, list->item(i)->text(), reach, need);
    }
}

void checkTabBar(const QTabBar* bar, QStringList& problems)
{
    for (int i = 0; i < bar->count(); ++i) {
        const int need = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
        const int have = bar->tabRect(i).width();
        if (need > have)
            problems << cutOff(bar, bar->tabText(i), have, need);
    }
    // Each tab may be wide enough while the row as a whole is not. The parent exists because
    // lookProblems passes over widgets without one.
    if (bar->sizeHint().width() > bar->parentWidget()->width())
        problems << nameOf(bar->parentWidget()) + QStringLiteral(" cannot show all its tabs");
}

void checkGroupTitle(const QGroupBox* group, QStringList& problems)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    const int need = group->fontMetrics().horizontalAdvance(group->title());
    // right() is the last pixel inside the rectangle, so in a group 100 wide a title may end at 99
    // and is reported from 100 on.
    if (title.right() >= group->width() || title.width() < need)
        problems << cutOff(group, QStringLiteral("title"), title.width(), need);
}

} // namespace

QStringList lookProblems(QWidget* form, bool allControls)
{
    QStringList problems;
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // isVisibleTo asks whether the widget would show if the form did, so the form itself may
        // still be hidden; pages not in front are left out.
        if (w->isWindow() || !w->parentWidget() || !w->isVisibleTo(form))
            continue;
        // Tab bars come before the name filter because the one inside a QTabWidget has a name
        // starting with "qt_" and would be skipped there.
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            checkTabBar(bar, problems);
            continue;
        }
        if (!allControls &&
            (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
            continue;
        // Both rectangles are in the parent's coordinates: geometry() is relative to the parent
        // and rect() starts at 0, 0.
        const QRect inside = w->parentWidget()->rect();
        if (!inside.contains(w->geometry()))
            problems << nameOf(w) + QStringLiteral(" lies outside ") + nameOf(w->parentWidget());

        if (auto* push = qobject_cast<QPushButton*>(w)) {
            // The & marks the shortcut letter and takes no room: "&Save" is measured as "Save",
            // plus 8 pixels for the edges.
            const QString text = push->text().remove(QLatin1Char('&'));
            if (!text.isEmpty()) {
                const int need = push->fontMetrics().horizontalAdvance(text) + 8;
                if (need > push->width())
                    problems << cutOff(push, text, push->width(), need);
            }
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->text().isEmpty()) {
                const QSize need = tool->sizeHint();
                if (need.width() > tool->width() || need.height() > tool->height())
                    problems << cutOff(tool, tool->text(), tool->width(), need.width());
            }
        } else if (isCaption(w)) {
            const QSize need = neededByCaption(w);
            if (need.width() > w->width())
                problems << cutOff(w, QString(), w->width(), need.width());
            if (need.height() > w->height())
                problems << nameOf(w) + QStringLiteral(" is cut off below: %1 of %2 pixels")
                                            .arg(w->height())
                                            .arg(need.height());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            checkComboBox(combo, problems);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            checkList(list, problems);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (!group->title().isEmpty())
                checkGroupTitle(group, problems);
        }
    }
    return problems;
}

// Does nothing unless one of the two variables names a folder. The image format follows from the
// suffix of the name, so it needs one.
void saveScreenshot(QWidget* form, const QString& name)
{
    QString folder = qEnvironmentVariable("PELLAM_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("KARDEL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    form->grab().save(folder + QLatin1Char('/') + name);
}

} // namespace pellam::test
