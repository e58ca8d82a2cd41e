/*
 * Passes each warning to one sink shared by the whole process, or to qWarning while none is set.
 */
#include "fileio/SideWarnings.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace pellam {

namespace {

QMutex s_mutex;
std::function<void(const QString&)> s_sink;

} // namespace

void warnBeside(const QString& text)
{
    // Held during the sink's call, so a sink must not call warnBeside() or setSideWarningSink()
    // itself: the mutex is not recursive.
    QMutexLocker lock(&s_mutex);
    if (s_sink)
        s_sink(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

void setSideWarningSink(std::function<void(const QString&)> sink)
{
    QMutexLocker lock(&s_mutex);
    s_sink = std::move(sink);
}

} // namespace pellam
