// The fault library's rules for reads and writes, seen from a program that
// makes chosen calls (pellam_fault_probe): where a call is cut short, which
// calls fail, which pass over the file counts, and that other files and
// descriptors go untouched.
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

#include <QtTest>

// Runs a table of scripted file calls and compares what the probe prints with the expected lines.
// Each row of callsFailFromTheChosenByte_data holds a fault specification, the calls and one
// result per call. callsFailFromTheChosenByte makes fresh files for the row, starts the probe once
// with the faults in its environment, then checks exit status and output.
class TestFaultLibrary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void callsFailFromTheChosenByte_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QStringList>("calls"); // {dir} is the folder of the files
        QTest::addColumn<QStringList>("results");

        const QString bin = "open {dir}/probe.bin";
        // The second read starts at 3000 and would end at 6000, so it gives the 2000 bytes up to
        // 5000; the third starts at 5000 and fails.
        QTest::newRow("a read over the byte is cut short there, the next fails")
            << "read:/probe.bin@5000=EIO" << QStringList{bin, "read 3000", "read 3000", "read 3000"}
            << QStringList{"open 0", "read 3000", "read 2000", "read EIO"};
        // Arguments are size, then offset. 5K is 5120, so the read at 5000 gets 120 bytes.
        QTest::newRow("a read from the byte (5 KiB) on fails, one before it goes through")
            << "pread:/probe.bin@5K=EIO"
            << QStringList{bin, "pread 100 6000", "pread 100 0", "pread 6000 5000"}
            << QStringList{"open 0", "pread EIO", "pread 100", "pread 120"};
        QTest::newRow("a file ending before the byte is read to its end")
            << "read:/probe.bin@30000=EIO" << QStringList{bin, "read 25000", "read 25000"}
            << QStringList{"open 0", "read 20000", "read 0"};
        // The first descriptor passes the byte unharmed but counts as one; the third passes
        // because only the second is chosen.
        QTest::newRow("#2: only the second descriptor that comes to the byte fails")
            << "read:/probe.bin@5000#2=EACCES"
            << QStringList{bin,         "read 8000", "close", bin,        "read 8000",
                           "read 8000", "close",     bin,     "read 8000"}
            << QStringList{"open 0",      "read 8000", "close 0", "open 0",   "read 5000",
                           "read EACCES", "close 0",   "open 0",  "read 8000"};
        QTest::newRow("a descriptor that stops short of the byte is not counted")
            << "pread:/probe.bin@5000#1=EIO"
            << QStringList{bin, "pread 100 0", "close", bin, "pread 8000 0"}
            << QStringList{"open 0", "pread 100", "close 0", "open 0", "pread 5000"};
        // Each call's own offset decides: 4000 + 2000 reaches the byte, and a write at 0 still
        // works after the failure.
        QTest::newRow("a write over the byte is cut short, later ones before it go through")
            << "pwrite:/probe.out@6000=ENOSPC"
            << QStringList{"open {dir}/probe.out", "pwrite 4000 0", "pwrite 4000 4000",
                           "pwrite 100 6000", "pwrite 100 0"}
            << QStringList{"open 0", "pwrite 4000", "pwrite 2000", "pwrite ENOSPC", "pwrite 100"};
        QTest::newRow("write at the byte fails with ENOSPC")
            << "write:/probe.out@1K=ENOSPC"
            << QStringList{"open {dir}/probe.out", "write 1000", "write 1000", "write 1"}
            << QStringList{"open 0", "write 1000", "write 24", "write ENOSPC"};
        // The longer name also contains /probe.bin, so only the $ spares its read.
        QTest::newRow("$: the end of the path, not a longer name")
            << "read:/probe.bin$@0=EIO"
            << QStringList{"open {dir}/probe.bin.tmp-x", "read 10", "close", bin, "read 10"}
            << QStringList{"open 0", "read 10", "close 0", "open 0", "read EIO"};
        // A fault names one kind of call: the read fault leaves pread on the same file alone.
        QTest::newRow("other files and calls are untouched")
            << "read:/probe.bin@0=EIO;write:/other@0=EIO"
            << QStringList{bin, "write 10", "pread 10 0", "pwrite 10 0"}
            << QStringList{"open 0", "write 10", "pread 10", "pwrite 10"};
        // With no byte given, #2 counts calls, not descriptors, and the third write goes through.
        QTest::newRow("without a byte: the N-th call fails")
            << "write:/probe.out#2=EACCES"
            << QStringList{"open {dir}/probe.out", "write 10", "write 10", "write 10"}
            << QStringList{"open 0", "write 10", "write EACCES", "write 10"};
    }
    void callsFailFromTheChosenByte()
    {
        QFETCH(QString, faults);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, results);
        QTemporaryDir dir;
        const QByteArray bytes = testfiles::pattern(20000, 3);
        QVERIFY(testfiles::write(dir.filePath("probe.bin"), bytes));
        QVERIFY(testfiles::write(dir.filePath("probe.bin.tmp-x"), bytes));
        // The folder exists only now, so the rows carry a placeholder; the faults need none, as
        // they give just the path's end.
        calls.replaceInStrings("{dir}", dir.path());

        const ProgramRun probe = runProgram(FAULT_PROBE, calls, m_config.path(), {},
                                            {QStringLiteral("LD_PRELOAD=") + FAULTS_LIBRARY,
                                             QStringLiteral("PELLAM_FAULTS=") + faults});
        // Failed calls are printed as results, so the probe must still exit with 0.
        QCOMPARE(probe.status, 0);
        // Skipping empty parts drops the piece after the final newline; a missing or extra line
        // still fails the comparison.
        QCOMPARE(probe.out.split('\n', Qt::SkipEmptyParts), results);
    }
};

QTEST_GUILESS_MAIN(TestFaultLibrary)
#include "test_fault_library.moc"
