#pragma once

#include <QString>

#include <functional>

namespace pellam {

// Button numbers returned by the message boxes.
enum MessageResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

enum class MessageKind { Info, OkCancel, Error, YesNo };

// Who shows the boxes. The widget layer installs Qt message boxes, the
// command-line mode installs terminal prompts, tests install scripted answers.
// Without a presenter a box prints its text to standard error and answers
// OK for Info/Error and Cancel/No for questions.
using MessagePresenter = std::function<int(MessageKind kind, const QString& title,
                                           const QString& text, bool foreground)>;
void setMessagePresenter(MessagePresenter presenter);

// Each program sets its product name (the title of every box) and whether its
// boxes ask to come to the foreground (the splitter's do).
void setProductName(const QString& name);
QString productName();
void setMessagesToForeground(bool foreground);

int ShowInfo(const QString& text);    // OK; information icon
int AskOkCancel(const QString& text); // IDOK or IDCANCEL; information icon
int ShowError(const QString& text);   // OK; stop icon
int AskYesNo(const QString& text);    // IDYES or IDNO; question icon

} // namespace pellam
