/*
 * Sends each message box to the installed presenter, or to standard error when none is set. The
 * four box functions differ only in the kind they pass to show(), which adds the product name and
 * foreground flag from one shared state. The setters change that state without a lock, for the
 * boxes that follow.
 */
#include "host/MessageBoxes.h"

#include <cstdio>

namespace pellam {

namespace {

struct State
{
    MessagePresenter presenter;
    QString productName;
    bool foreground = false;
};

State& state()
{
    static State s;
    return s;
}

int show(MessageKind kind, const QString& text)
{
    State& s = state();
    if (s.presenter)
        return s.presenter(kind, s.productName, text, s.foreground);
    std::fprintf(stderr, "%s: %s\n", qPrintable(s.productName), qPrintable(text));
    // With nobody to ask, a question gets the refusing answer.
    switch (kind) {
    case MessageKind::OkCancel:
        return IDCANCEL;
    case MessageKind::YesNo:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

void setMessagePresenter(MessagePresenter presenter)
{
    state().presenter = std::move(presenter);
}

void setProductName(const QString& name)
{
    state().productName = name;
}

QString productName()
{
    return state().productName;
}

void setMessagesToForeground(bool foreground)
{
    state().foreground = foreground;
}

int ShowInfo(const QString& text)
{
    return show(MessageKind::Info, text);
}

int AskOkCancel(const QString& text)
{
    return show(MessageKind::OkCancel, text);
}

int ShowError(const QString& text)
{
    return show(MessageKind::Error, text);
}

int AskYesNo(const QString& text)
{
    return show(MessageKind::YesNo, text);
}

} // namespace pellam
