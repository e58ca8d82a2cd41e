#pragma once

namespace pellam {

// Installs Qt message boxes as the presenter of ShowInfo, AskOkCancel,
// ShowError and AskYesNo: plain text only (a file name is never markup), the
// product name as title, Escape and the close button answering Cancel or No.
void installQtMessageBoxes();

} // namespace pellam
