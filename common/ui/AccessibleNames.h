#pragma once

class QHeaderView;
class QString;
class QWidget;

namespace pellam {

// Gives the controls of a window that a screen reader could not name an
// accessible name: an icon-only tool button, an edit box or a list without a
// caption of its own gets the short part of its hint (its tool tip). Tool
// buttons are also made reachable with Tab, as the tool bar has no other
// way in from the keyboard. Call it once the window's controls are made.
void nameUnnamedControls(QWidget* window);

// Names a control after the caption that stands beside it (a label, a
// column heading, a group title): without "&" marks and a closing colon.
void nameAfterCaption(QWidget* control, const QString& caption);

// Names a header of columns after its headings: "Drive/Folder, File".
void nameAfterHeadings(QHeaderView* header);

} // namespace pellam
