/*
 * Judges from a form's live widgets whether its texts and pictures stand out and whether its
 * controls have accessible names. contrastProblems compares colours from each widget's palette,
 * not from rendered pixels, and measures icons and pixmaps pixel by pixel; both go through
 * contrastRatio. unnamedControls asks Qt's accessibility layer for names instead. Both walk all
 * descendants of the form, pass over what is hidden in it, and return one entry per finding, so an
 * empty list means nothing was found.
 */
#include "support/ui/Readability.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace pellam::test {

namespace {

// Each channel is turned from its sRGB value into linear light before weighting. The weights add
// up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

bool isOwnControl(const QWidget* w)
{
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

// Labels and buttons count when they have a text now; edits, combo boxes, item views and group
// boxes count even when empty.
bool showsText(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        auto* tool = qobject_cast<const QToolButton*>(w);
        // An icon-only tool button may still carry a text, but does not draw it.
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return false;
        return !button->text().isEmpty();
    }
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QGroupBox*>(w);
}

// Whether enough of a picture stands out from the background behind it.
bool pictureStandsOut(const QImage& picture, const QColor& background)
{
    int opaque = 0;
    int visible = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Pixels less than half opaque mostly show the background, so they are left out of
            // both counts.
            if (c.alpha() < 128)
                continue;
            ++opaque;
            if (contrastRatio(c, background) >= 3.0)
                ++visible;
        }
    }
    // One opaque pixel in ten is enough: of 200 opaque pixels, 20 must reach 3:1. A picture with
    // no opaque pixel passes.
    return opaque == 0 || visible * 10 >= opaque;
}

bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the colours does not matter. The 0.05 keeps the divisor above zero: white on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList contrastProblems(QWidget* form)
{
    QStringList problems;
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(form) || !w->isEnabled() || !isOwnControl(w))
            continue;
        const QPalette& p = w->palette();
        const QColor background = p.color(w->backgroundRole());
        if (showsText(w)) {
            const double ratio = contrastRatio(p.color(w->foregroundRole()), background);
            if (ratio < 4.5)
                problems << QStringLiteral("%1: text contrast %2:1")
                                .arg(w->objectName())
                                .arg(ratio, 0, 'f', 2);
        }
        // Stays null for widgets other than tool buttons and labels, and for those without a
        // picture, which skips the check below.
        QImage picture;
        if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (!tool->icon().isNull())
                picture = tool->icon().pixmap(tool->iconSize()).toImage();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->pixmap().isNull())
                picture = label->pixmap().toImage();
        }
        if (!picture.isNull() && !pictureStandsOut(picture, background))
            problems << w->objectName() + QStringLiteral(": picture hardly stands out");
    }
    return problems;
}

QStringList unnamedControls(QWidget* form)
{
    QStringList unnamed;
    QList<QWidget*> all = form->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Disabled controls are checked here too, unlike in contrastProblems.
        if (!w->isVisibleTo(form) || !isControl(w))
            continue;
        // Parts that Qt builds into its own widgets, such as the line edit inside a spin box,
        // carry this prefix.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Scroll bars belong to the list or text they scroll.
        if (w->parentWidget() &&
            w->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea")))
            continue;
        // The column headings of a grid are part of the grid, which is named.
        if (qobject_cast<QHeaderView*>(w) && qobject_cast<QAbstractItemView*>(w->parentWidget()))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        // A control without an accessible interface is treated as having no name, and so is one
        // whose name is only blanks.
        const QString name = face ? face->text(QAccessible::Name) : QString();
        if (name.trimmed().isEmpty())
            unnamed << (w->objectName().isEmpty()
                            ? QString::fromLatin1(w->metaObject()->className())
                            : w->objectName());
    }
    return unnamed;
}

} // namespace pellam::test
