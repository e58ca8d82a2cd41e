#include "support/ui/TabWalk.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace pellam::test {

QList<QWidget*> tabWalk(QWidget* window)
{
    QList<QWidget*> reached;
    QWidget* first = QApplication::focusWidget();
    if (!first || first->window() != window)
        return reached;
    reached.append(first);
    // Enough presses for any form of these programs; a walk that never comes
    // back stops there.
    for (int press = 0; press < 200; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == first || reached.contains(now))
            break;
        reached.append(now);
    }
    return reached;
}

} // namespace pellam::test
