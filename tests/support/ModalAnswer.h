#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Acts on the dialog of type T that the code under test is about to show
// modally: `act` runs once the dialog is the active modal window. Looks at
// once, then every 10 ms for about three seconds.
template <typename T>
void whenModalShows(std::function<void(T*)> act, int triesLeft = 300, int delayMs = 0)
{
    QTimer::singleShot(delayMs, [act, triesLeft] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible())
            act(dialog);
        else if (triesLeft > 0)
            whenModalShows<T>(act, triesLeft - 1, 10);
    });
}

// The same for the message box about to be shown.
inline void whenMessageBoxShows(std::function<void(QMessageBox*)> act)
{
    whenModalShows<QMessageBox>(std::move(act));
}
