#pragma once

namespace pellam {

// Installs Qt message boxes as the presenter of ShowInfo, AskOkCancel,
// ShowError and AskYesNo: plain text only (a file name is never markup), the
// product name as title, modal to the whole program. Escape and the close
// button answer Cancel (OK/Cancel box) or No (Yes/No box), and OK on the
// boxes with an OK button only. Boxes that ask for the foreground are raised
// and activated when shown.
void installQtMessageBoxes();

} // namespace pellam
