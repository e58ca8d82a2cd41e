#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace pellam::test {

// What a person would see wrong on a shown form, one line each, empty when
// nothing: a control outside its parent, or a text that does not fit its
// control (labels, buttons, check boxes, radio buttons, tool buttons with
// text, group box titles, tab captions, every entry of a drop-down list as
// it would stand in the closed box, entries of lists that do not scroll
// sideways as far as their end). Hidden controls are passed over, and so are those without an
// objectName or with Qt's own ("qt_..."), unless `allControls` is set (for
// Qt's own dialogs such as message boxes).
QStringList lookProblems(QWidget* form, bool allControls = false);

// Saves a picture of the form as `name` (a .png name) in the folder named by
// PELLAM_SCREENSHOT_DIR, when that is set, for a person to look at.
void saveScreenshot(QWidget* form, const QString& name);

} // namespace pellam::test
