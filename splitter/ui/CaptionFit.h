#pragma once

#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QWidget;

namespace kardel {

// The forms are placed for a narrow dialog font; with the fonts of this
// desktop a caption may need more room. fitToCaptions() widens labels, check
// boxes and radio buttons to their captions and moves what stands to their
// right on the same row out of their way: a caption moves, an edit box or a
// list keeps its right edge and gives up width (or moves when it would get
// too narrow). A group box whose title does not fit gets a title one pixel
// smaller at a time. Containers (pages, panels, group boxes) are fitted
// inside out.
void fitToCaptions(QWidget* container);

// Keeps a control below another in the same column: when `lead` starts
// further right than `follower`, the follower starts there too and keeps its
// right edge.
void alignToColumn(const QWidget* lead, QWidget* follower);

// Keeps room for a drop-down list's entries in its closed box: when the
// caption on its row, widened to its text, would leave the list too narrow
// for the widest of `entries` (with its right edge kept), the `captions` of
// its column (that caption among them) get a font one pixel smaller at a
// time, down to 9 pixels. Call it before fitToCaptions().
void makeRoomForEntries(QComboBox* combo, const QStringList& entries,
                        const QList<QLabel*>& captions);

} // namespace kardel
