#pragma once

// Checks of window titles as a window manager reads them from the X server.

#include "support/x11/XProbe.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QWidget>
#include <QtTest>

namespace pellam::test {

// Compares both title properties of a shown top-level widget with `caption`.
inline void compareTitle(XProbe& probe, QWidget* window, const QString& caption)
{
    QVERIFY(window);
    QGuiApplication::sync(); // everything Qt asked of the server has arrived
    const auto id = static_cast<uint32_t>(window->winId());
    QCOMPARE(probe.netWmName(id), caption);
    QCOMPARE(probe.wmName(id), caption);
}

} // namespace pellam::test
