#pragma once

#include <QObject>

#include <functional>

class QMimeData;
class QWidget;

namespace pellam {

// Makes a main window take files dropped on it from the desktop or a file
// manager: the first local file of a drop is handed to `onFile`; further
// files are ignored, and a drop without a local file is refused. The file is
// handed over once the drop has ended (through the event loop). While the
// program is busy the BusyInputLock refuses drops before they get here.
class DropHelper : public QObject
{
    Q_OBJECT

public:
    DropHelper(QWidget* window, std::function<void(const QString& path)> onFile);

    // The path of the first local file of a drop; empty when there is none.
    static QString firstLocalFile(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<void(const QString&)> m_onFile;
};

} // namespace pellam
