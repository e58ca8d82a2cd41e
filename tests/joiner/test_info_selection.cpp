/*
 * Checks how selecting an info file turns its text into the joined file's name, the total size and
 * the texts shown for size and count. The tests write bytes into a temporary folder, or name a
 * path that cannot be read as a file, then call selectInfoFile() and look at the returned
 * selection and at what the ScriptedHost recorded. Qt Test runs accepted() and refused() once for
 * each row of the matching _data() slot. A refusal gives fixed texts in place of size and count,
 * and the busy state has to end either way.
 */
#include "joiner/engine/InfoFileSelection.h"
#include "support/ScriptedHost.h"
#include "support/TestFiles.h"

#include <QtTest>

using namespace tovrin;

class TestInfoSelection : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("count");
        QTest::newRow("three segments")
            << "Report.kdl" << QByteArray("File Ext=.doc\r\nTotal Files=3\r\nTotal Size=2908260\r\n")
            << "Report.doc" << qint64(2908260) << "2.77 MB" << "3";
        // The older layout has other keys in another order: the count comes from "Total Disks" and
        // the extension from "Original Filename". At 1048577 bytes the size is already shown in
        // MB.
        QTest::newRow("older layout")
            << "BIG.kdl"
            << QByteArray("Total Disks=4\r\nTotal Size=1048577\r\nOriginal Filename=BIG.ZIP\r\n")
            << "BIG.ZIP" << qint64(1048577) << "1.00 MB" << "4";
        QTest::newRow("extension case kept")
            << "report.kdl" << QByteArray("File Ext=.TXT\r\nTotal Files=1\r\nTotal Size=1000\r\n")
            << "report.TXT" << qint64(1000) << "0.98 KB" << "1";
        // An empty extension leaves the bare name, without a dot. 1048576 bytes still show as
        // 1024.00 KB, so the change to MB comes just above that size, not at it.
        QTest::newRow("no extension")
            << "README.kdl" << QByteArray("File Ext=\r\nTotal Files=1\r\nTotal Size=1048576\r\n")
            << "README" << qint64(1048576) << "1024.00 KB" << "1";
        // The blank after 12 keeps the size from being read as a number, so it becomes 0, yet the
        // set is accepted. The count is plain text and is shown as it stands.
        QTest::newRow("size not a number")
            << "x.kdl" << QByteArray("File Ext=.a\r\nTotal Files=two\r\nTotal Size=12 \r\n")
            << "x.a" << qint64(0) << "0.00 KB" << "two";
        // 4700000000 does not fit into 32 bits, so a size narrowed on its way fails here;
        // 4700000000 / 1048576 gives 4482.27.
        QTest::newRow("over 2 GB")
            << "dvd.kdl" << QByteArray("File Ext=.iso\r\nTotal Files=3\r\nTotal Size=4700000000\r\n")
            << "dvd.iso" << qint64(4700000000LL) << "4482.27 MB" << "3";
    }
    void accepted()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, joined);
        QFETCH(qint64, size);
        QFETCH(QString, sizeText);
        QFETCH(QString, count);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        QVERIFY(testfiles::write(path, bytes));
        ScriptedHost host;
        // The second round uses the same host and file, so a selection must not depend on an
        // earlier one.
        for (int twice = 0; twice < 2; ++twice) {
            const SetSelection s = selectInfoFile(host, path);
            QVERIFY(s.valid);
            QCOMPARE(s.infoPath, path);
            QCOMPARE(s.joinedName, joined);
            QCOMPARE(s.totalSize, size);
            QCOMPARE(s.sizeText, sizeText);
            QCOMPARE(s.countText, count);
        }
        QCOMPARE(host.log().mid(0, 4), QStringList({"busy", "status: Scanning file...", "idle",
                                                    "status: Ready"}));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not an info file") << QByteArray("hello world\r\n");
        QTest::newRow("LF line ends") << QByteArray("File Ext=.a\nTotal Files=1\nTotal Size=5\n");
        QTest::newRow("blank second line")
            << QByteArray("File Ext=.a\r\n\r\nTotal Files=1\r\nTotal Size=5\r\n");
        QTest::newRow("older layout out of order")
            << QByteArray("Total Size=5\r\nTotal Disks=1\r\nOriginal Filename=A.B\r\n");
        // The extension becomes part of the joined file's name, where a separator would lead to
        // another folder.
        QTest::newRow("extension with a separator")
            << QByteArray("File Ext=/../../escape\r\nTotal Files=1\r\nTotal Size=5\r\n");
        QTest::newRow("older name with a separator")
            << QByteArray("Total Disks=1\r\nTotal Size=5\r\nOriginal Filename=a./../b\r\n");
        // The length is given because the constructor would otherwise stop at the NUL and lose the
        // rest of the text.
        QTest::newRow("extension with NUL")
            << QByteArray("File Ext=.a\0b\r\nTotal Files=1\r\nTotal Size=5\r\n", 45);
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("set.kdl");
        QVERIFY(testfiles::write(path, bytes));
        ScriptedHost host;
        const SetSelection s = selectInfoFile(host, path);
        QVERIFY(!s.valid);
        QCOMPARE(s.totalSize, qint64(0));
        QCOMPARE(s.sizeText, QString("No File Selected"));
        QCOMPARE(s.countText, QString("None"));
        // The whole log is compared: the error comes while the host is still busy, and "idle" and
        // "Ready" follow as after a good file.
        QCOMPARE(host.log(), QStringList({"busy", "status: Scanning file...",
                                          "error: " + notAnInfoFileMessage(), "idle",
                                          "status: Ready"}));
        QCOMPARE(notAnInfoFileMessage(),
                 QString("The file you have selected is either not a valid KARDEL\nfile or it is "
                         "corrupted.  Tovrin cannot work with this\nfile."));
    }

    void missingFileIsRefused()
    {
        ScriptedHost host;
        QVERIFY(!selectInfoFile(host, "/nonexistent/set.kdl").valid);
        QCOMPARE(host.entries("error").size(), 1);
        QCOMPARE(host.busy(), 0);
    }

    // The path exists here, but as a folder, so a mere test for existence would not do.
    void folderNamedLikeAnInfoFileIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("x.kdl"));
        ScriptedHost host;
        QVERIFY(!selectInfoFile(host, dir.filePath("x.kdl")).valid);
        QCOMPARE(host.busy(), 0);
    }
};

QTEST_GUILESS_MAIN(TestInfoSelection)
#include "test_info_selection.moc"
