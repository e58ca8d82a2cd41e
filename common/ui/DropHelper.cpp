/*
 * Filters the events of one window so that it takes drags and drops carrying a local file. Drag
 * events are judged by the same test as the drop itself, so the user sees beforehand whether a
 * drop will be taken. The callback runs later, from a queued call.
 */
#include "ui/DropHelper.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace pellam {

DropHelper::DropHelper(QWidget* window, std::function<void(const QString&)> onFile)
    : QObject(window), m_window(window), m_onFile(std::move(onFile))
{
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
}

QString DropHelper::firstLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
    }
    return QString();
}

bool DropHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt derives the drag-enter and drag-move events from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        if (firstLocalFile(drag->mimeData()).isEmpty()) {
            drag->ignore();
        } else {
            // Forces a copy even if the source proposed a move, so that the source does not remove
            // its file.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = firstLocalFile(drop->mimeData());
        if (path.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Handled after the drop has ended, so that a message box shown for
        // the file does not hold up the program the file was dragged from.
        QMetaObject::invokeMethod(
            this,
            [this, path] {
                // The path is captured by value because the drop event is gone by now.
                if (m_onFile)
                    m_onFile(path);
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

} // namespace pellam
