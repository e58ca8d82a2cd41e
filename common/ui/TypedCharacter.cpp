/*
 * Maps a key press to one character, with a null QChar for none, and restricts a line edit to
 * digits.
 */
#include "ui/TypedCharacter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace pellam {

QChar typedCharacter(const QKeyEvent* key)
{
    const int code = key->key();
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    switch (code) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return {};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Backspace:
        return QChar(8);
    default:
        break;
    }
    if (modifiers & Qt::AltModifier)
        return {};
    // Alt was ruled out above, so Ctrl+Alt+V yields null; Ctrl+V gives 86 - 65 + 1 = 22.
    if ((modifiers & Qt::ControlModifier) && code >= Qt::Key_A && code <= Qt::Key_Z)
        return QChar(code - Qt::Key_A + 1);
    const QString text = key->text();
    if (text.size() != 1)
        return {};
    return text.at(0);
}

void acceptDigitsOnly(QLineEdit* box)
{
    // The pattern also matches empty text, so the box can be cleared. The box owns the validator.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

} // namespace pellam
