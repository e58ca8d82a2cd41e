/*
 * Tests two status widgets, checking that a new value is both stored and painted before the setter
 * returns. A PaintCounter is attached to a widget that is already on screen, then the setter is
 * called and the count is read with no event loop run in between. The remaining tests check limits
 * on the value and the names by which child widgets are found.
 */
#include "ui/LedProgressBar.h"
#include "ui/StatusBarPanes.h"

#include <QLabel>
#include <QtTest>

using namespace pellam;

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false passes the event on, so the watched widget still paints normally.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

class TestStatusWidgets : public QObject
{
    Q_OBJECT

private slots:
    void litPartsStayWithinTheBar_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("lit");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("half") << 10 << 10;
        QTest::newRow("all") << 20 << 20;
        // Values outside 0 to 20 are clamped, not rejected: 25 reads back as 20, and -3 as 0.
        QTest::newRow("above") << 25 << 20;
        QTest::newRow("below") << -3 << 0;
    }
    void litPartsStayWithinTheBar()
    {
        QFETCH(int, set);
        QFETCH(int, lit);
        LedProgressBar bar;
        bar.setLitParts(set);
        QCOMPARE(bar.litParts(), lit);
    }

    void changeIsPaintedAtOnceWithoutEventProcessing()
    {
        LedProgressBar bar;
        bar.resize(184, 17);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Paints still queued from showing the bar must be delivered before the counter is
        // attached, or they would add to its count.
        QCoreApplication::processEvents();
        PaintCounter paints(&bar);
        bar.setLitParts(3);
        QCOMPARE(paints.count, 1); // no event processed in between
        bar.setLitParts(3);        // no change, no painting
        QCOMPARE(paints.count, 1);
        bar.setLitParts(0);
        QCOMPARE(paints.count, 2);
    }

    void statusBarHasTheTextPaneAndTheProgressBar()
    {
        QWidget window;
        // The window owns the status bar as its parent and deletes it.
        auto* status = new StatusBarPanes(&window);
        QCOMPARE(status->objectName(), QStringLiteral("StatusBar"));
        QCOMPARE(window.findChild<QLabel*>("StatText"), status->textPane());
        QCOMPARE(window.findChild<LedProgressBar*>("StatProgress"), status->progressBar());
        QCOMPARE(status->progressBar()->width(), 184);
        QVERIFY(!status->isSizeGripEnabled());
        status->setText(QStringLiteral("Ready"));
        QCOMPARE(status->textPane()->text(), QStringLiteral("Ready"));
    }

    void statusTextIsPaintedAtOnce()
    {
        StatusBarPanes status;
        status.resize(400, 19);
        status.show();
        QVERIFY(QTest::qWaitForWindowExposed(&status));
        QCoreApplication::processEvents();
        PaintCounter paints(status.textPane());
        status.setText(QStringLiteral("Splitting file..."));
        // Unlike the bar's test, this accepts more than one paint.
        QVERIFY(paints.count >= 1);
    }
};

QTEST_MAIN(TestStatusWidgets)
#include "test_statuswidgets.moc"
