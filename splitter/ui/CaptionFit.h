#pragma once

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

} // namespace kardel
