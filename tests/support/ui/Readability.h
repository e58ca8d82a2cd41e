#pragma once

#include <QColor>
#include <QStringList>

class QWidget;

namespace pellam::test {

// The contrast ratio of two colours (1 to 21), by the relative luminance of
// their sRGB values.
double contrastRatio(const QColor& a, const QColor& b);

// What is hard to read on a shown form, one line each: a text whose colour
// stands out from its background by less than 4.5:1, or a picture on a
// button or label with hardly any pixel that stands out from it (3:1).
// Disabled controls are passed over.
QStringList contrastProblems(QWidget* form);

// The controls of a form that a screen reader could not name: buttons,
// boxes, edits and lists whose accessible name is empty (neither a caption,
// nor a label naming them, nor a name of their own).
QStringList unnamedControls(QWidget* form);

} // namespace pellam::test
