/*
 * Checks that DropHelper takes the first local file out of dragged data and hands its path to a
 * callback. The choice is first tested alone through firstLocalFile(), then with drag and drop
 * events sent to a window. The callback may run after the drop event has returned, so the tests
 * let events run before they judge the result.
 */
#include "ui/DropHelper.h"

#include <QMimeData>
#include <QUrl>
#include <QtTest>

using namespace pellam;

class TestDropHelper : public QObject
{
    Q_OBJECT

private slots:
    void firstLocalFile_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three files: the first")
            << QStringList{"file:///data/one.zip", "file:///data/two.zip", "file:///data/3.zip"}
            << "/data/one.zip";
        // An address that isn't a local file is skipped and the search goes on. The path comes
        // back decoded, with %20 as a blank.
        QTest::newRow("a web address first")
            << QStringList{"https://example.org/a.zip", "file:///data/b%20c.kdl"}
            << "/data/b c.kdl";
        // An empty result means no local file was found, the same as for an empty list.
        QTest::newRow("no local file") << QStringList{"https://example.org/a.zip"} << "";
        QTest::newRow("nothing") << QStringList{} << "";
    }
    void firstLocalFile()
    {
        QFETCH(QStringList, urls);
        QFETCH(QString, expected);
        QMimeData data;
        QList<QUrl> list;
        for (const QString& u : urls)
            list.append(QUrl(u));
        data.setUrls(list);
        QCOMPARE(DropHelper::firstLocalFile(&data), expected);
    }

    void dropHandsOverOnlyTheFirstFile()
    {
        QWidget window;
        QStringList got;
        new DropHelper(&window, [&got](const QString& path) { got.append(path); });
        // Building the helper is enough to make the window take drops.
        QVERIFY(window.acceptDrops());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/data/one.zip"), QUrl::fromLocalFile("/data/two.zip")});
        // As in a real drag, the drop follows a drag entering the window.
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        // The drop itself has to be accepted too, not just the drag that came before it.
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(got, QStringList{"/data/one.zip"});
    }

    void dropWithoutLocalFileIsRefused()
    {
        QWidget window;
        QStringList got;
        new DropHelper(&window, [&got](const QString& path) { got.append(path); });
        QMimeData data;
        // Text without any address is refused when the drag enters, so no drop is sent.
        data.setText(QStringLiteral("just text"));
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QVERIFY(!enter.isAccepted());
        // Gives a late callback the chance to run; without this the list could be empty just
        // because it was read too early.
        QCoreApplication::processEvents();
        QVERIFY(got.isEmpty());
    }
};

QTEST_MAIN(TestDropHelper)
#include "test_drophelper.moc"
