#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Acts on the message box that the code under test is about to show
// modally: `act` runs once the box is the active modal window.
inline void whenMessageBoxShows(std::function<void(QMessageBox*)> act, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [act, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible())
            act(box);
        else if (triesLeft > 0)
            whenMessageBoxShows(act, triesLeft - 1);
    });
}
