/*
 * Checks digests from end to end: kardel writes them into the info file, and sha256sum, tovrin's
 * --verify and its join read them back. Most tests start from split(), which leaves a small set of
 * three segments and returns the path of its info file; a test then damages, removes or inflates
 * something and compares status and output. The remaining ones call kardel directly, because they
 * need an injected fault or file names of their own. Both ways end in runProgram() with the one
 * configuration folder that the class shares.
 */
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <sys/types.h>
#include <unistd.h>

// kardel --digests, tovrin --verify, and the digest lines checked by
// sha256sum, from outside as a shell script would run them.
class TestDigestsCommandLine : public QObject
{
    Q_OBJECT

    using Run = ProgramRun;

    // Covers the plain calls. commandLineDefaults() calls runProgram() itself because it also has
    // to pass environment variables for the child.
    Run run(const QString& program, const QStringList& args)
    {
        return runProgram(program, args, m_config.path());
    }

    // Feeds the info file from its fourth line on, past the three header lines, to sha256sum
    // running in the given folder. The info file lists the segments and the whole file, but a
    // folder holds one or the other, hence --ignore-missing; sha256sum still fails if it finds no
    // listed file at all. Returns its exit code.
    int sha256sumCheck(const QString& folder, const QString& info)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        // The path goes in as an argument of the script, never as part of its text.
        p.start("/bin/sh",
                {"-c", "tail -n +4 \"$1\" | sha256sum -c --ignore-missing", "sh", info});
        // -1 stands for a timeout or a crash. It can never equal the expected 0, so the calling
        // test fails.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

    // A 5000-byte file split at 2 KB into set/: Report.000 to Report.002.
    QString split(const QTemporaryDir& dir, bool digests)
    {
        // At 2048 bytes a segment this gives 2048, 2048 and 904 bytes.
        const QString source = dir.filePath("Report.doc");
        testfiles::write(source, testfiles::pattern(5000, 3));
        QDir().mkpath(dir.filePath("set"));
        QStringList args{"--split", source, "--to", dir.filePath("set"), "--segment-size", "2",
                         "--quiet"};
        // Always stated, so the sets made here do not depend on the default.
        args << (digests ? "--digests" : "--no-digests");
        const Run r = run(KARDEL_PATH, args);
        // QVERIFY and QCOMPARE return without a value and cannot be used in a function that
        // returns one. A failed split is therefore just logged, and the path is returned all the
        // same for the caller's checks to fail on.
        if (r.status != 0)
            qWarning("%s", qPrintable(r.err));
        return dir.filePath("set/Report.kdl");
    }

    // Shared by the runs of this class and removed with the test object.
    QTemporaryDir m_config;

private slots:
    // Without options a split records digests and puts each segment on the
    // device once, at its end; --no-digests and --flush block give the sets
    // and the flush of every block that the window makes. A failure injected
    // at the second sync of the middle segment tells the flushes apart: each
    // of its three blocks is synced under --flush block.
    void commandLineDefaults_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("digestLines");
        QTest::addColumn<bool>("everyBlockSynced");
        QTest::newRow("no option") << QStringList() << true << false;
        QTest::newRow("--digests") << QStringList{"--digests"} << true << false;
        QTest::newRow("--no-digests") << QStringList{"--no-digests"} << false << false;
        QTest::newRow("--flush segment") << QStringList{"--flush", "segment"} << true << false;
        QTest::newRow("--flush block") << QStringList{"--flush", "block"} << true << true;
    }

    // Splits 300000 bytes at 120K, that is into 122880, 122880 and 54240 bytes, with the fault
    // armed in each row. Whether the split survives shows how often the middle segment was synced.
    void commandLineDefaults()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, digestLines);
        QFETCH(bool, everyBlockSynced);
        QTemporaryDir dir;
        const QByteArray bytes = testfiles::pattern(300000, 5);
        testfiles::write(dir.filePath("Report.doc"), bytes);
        QDir().mkpath(dir.filePath("set"));
        const QStringList args = QStringList{"--split", dir.filePath("Report.doc"), "--to",
                                             dir.filePath("set"), "--segment-size", "120K",
                                             "--quiet"} +
                                 options;
        // The fault library is preloaded into this one process. The rule names Report.001.tmp, the
        // name the segment has while it is being written.
        const Run r = runProgram(KARDEL_PATH, args, m_config.path(), {},
                                 {"LD_PRELOAD=" FAULTS_LIBRARY,
                                  "PELLAM_FAULTS=fsync:Report.001.tmp#2=EIO"});
        // With one sync per segment the second one never happens and the split ends with 0. With a
        // sync per block the fault strikes and the split has to fail.
        QCOMPARE(r.status, everyBlockSynced ? 1 : 0);
        if (everyBlockSynced) {
            QVERIFY2(r.err.contains("Input/output error"), qPrintable(r.err));
            // A failed split must not leave an info file, which would present an incomplete set as
            // a finished one. There is nothing to join then, so the row ends here.
            QVERIFY(!QFileInfo::exists(dir.filePath("set/Report.kdl")));
            return;
        }
        const QByteArray info = testfiles::read(dir.filePath("set/Report.kdl"));
        QVERIFY(info.startsWith("File Ext=.doc\r\nTotal Files=3\r\nTotal Size=300000\r\n"));
        // The header has three lines, so any line beyond them is a digest line.
        QCOMPARE(info.count('\n') > 3, digestLines);
        QDir().mkpath(dir.filePath("out"));
        // Started without the fault library, so the join works under normal conditions.
        QCOMPARE(run(TOVRIN_PATH, {"--join", dir.filePath("set/Report.kdl"), "--to",
                                   dir.filePath("out"), "--quiet"})
                     .status,
                 0);
        QCOMPARE(testfiles::read(dir.filePath("out/Report.doc")), bytes);
    }

    // Has the digest lines judged by an independent tool, so that kardel and tovrin cannot merely
    // agree with each other on a wrong digest.
    void digestsCheckedBySha256sum()
    {
        if (QStandardPaths::findExecutable("sha256sum").isEmpty())
            QSKIP("sha256sum is not installed");
        QTemporaryDir dir;
        const QString info = split(dir, true);
        QVERIFY(testfiles::read(info).startsWith(
            "File Ext=.doc\r\nTotal Files=3\r\nTotal Size=5000\r\n"));
        // This call covers the segments; the one at the end covers the joined file, with the same
        // info file.
        QCOMPARE(sha256sumCheck(dir.filePath("set"), info), 0);
        QDir().mkpath(dir.filePath("out"));
        QCOMPARE(run(TOVRIN_PATH, {"--join", info, "--to", dir.filePath("out"), "--quiet"}).status,
                 0);
        QCOMPARE(testfiles::read(dir.filePath("out/Report.doc")), testfiles::pattern(5000, 3));
        QCOMPARE(sha256sumCheck(dir.filePath("out"), info), 0);
    }

    // The damage column is a small code of its own: empty leaves the set alone, a file name has
    // one bit of that file flipped, and a leading dash has the file removed.
    void verify_data()
    {
        QTest::addColumn<bool>("digests");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        QTest::newRow("good") << true << ""
                              << "Report.000: OK\nReport.001: OK\nReport.002: OK\nReport.doc: OK\n"
                              << 0;
        // One damaged segment is reported twice, by its own digest and by the digest of the whole
        // file.
        QTest::newRow("damaged")
            << true << "Report.001"
            << "Report.000: OK\nReport.001: damaged\nReport.002: OK\nReport.doc: damaged\n" << 1;
        // With a segment gone the whole file cannot be checked, and the output says so instead of
        // calling it damaged.
        QTest::newRow("missing") << true << "-Report.002"
                                 << "Report.000: OK\nReport.001: OK\nReport.002: missing\n"
                                    "Report.doc: not checked, a segment is missing or unusable\n"
                                 << 1;
        // The same damage as above passes here with status 0: without digests just presence and
        // size count, and the flipped bit changes neither.
        QTest::newRow("no digests")
            << false << "Report.001"
            << "Report.kdl carries no digests: only the presence and sizes of the segments are "
               "checked.\nReport.000: present\nReport.001: present\nReport.002: present\n"
               "Report.doc: the segments hold its 5000 bytes\n"
            << 0;
    }
    void verify()
    {
        QFETCH(bool, digests);
        QFETCH(QString, damage);
        QFETCH(QString, out);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString info = split(dir, digests);
        if (damage.startsWith('-')) {
            QVERIFY(QFile::remove(dir.filePath("set/" + damage.mid(1))));
        } else if (!damage.isEmpty()) {
            QByteArray bytes = testfiles::read(dir.filePath("set/" + damage));
            // Flipping one bit keeps the length, so the digest is the sole means of noticing it.
            bytes[7] = char(bytes[7] ^ 1);
            QVERIFY(testfiles::write(dir.filePath("set/" + damage), bytes));
        }
        const Run r = run(TOVRIN_PATH, {"--verify", info});
        // The output is compared before the status, so a failing row shows the differing text
        // first.
        QCOMPARE(r.out, out);
        QCOMPARE(r.status, status);
    }

    // Both ways to fail: --to does not go with --verify and is a usage error, while an info file
    // that does not exist is a refusal and prints nothing on standard output.
    void verifyUsage()
    {
        const Run r = run(TOVRIN_PATH, {"--verify", "a.kdl", "--to", "/tmp"});
        QCOMPARE(r.status, 2);
        const Run refused = run(TOVRIN_PATH, {"--verify", "/nonexistent/a.kdl"});
        QCOMPARE(refused.status, 1);
        QVERIFY(refused.out.isEmpty());
    }

    // An info file larger than any info file can be is refused by the join
    // and by the check, saying why, before either reads a segment: never
    // taken for a set without digests. The set has a damaged segment that a
    // join of a set without digests would not notice.
    void oversizedInfoFileIsRefused_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("1.2 MB of blank lines before the digest lines") << "blank lines";
        QTest::newRow("sparse 2 GiB") << "sparse";
    }
    void oversizedInfoFileIsRefused()
    {
        QFETCH(QString, shape);
        QTemporaryDir dir;
        const QString info = split(dir, true);
        const QByteArray text = testfiles::read(info);
        // The offset just behind the third header line, whose text and line break are 17 bytes
        // long.
        const qsizetype third = text.indexOf("Total Size=5000\r\n") + 17;
        if (shape == "blank lines") {
            // 1200000 line breaks exceed the 1 MiB limit of 1048576 and push the digest lines
            // behind it. A reader that merely stopped at the limit would see a header and blank
            // lines, and take the set for one without digests.
            QVERIFY(testfiles::write(info, text.left(third) + QByteArray(1200000, '\n') +
                                               text.mid(third)));
        } else if (::truncate(QFile::encodeName(info).constData(), off_t(2) << 30) != 0) {
            QSKIP("this file system takes no sparse file of 2 GiB");
        }
        QByteArray segment = testfiles::read(dir.filePath("set/Report.001"));
        // The damage that must not go unnoticed: were the file accepted as one without digests,
        // the join would succeed with a wrong byte.
        segment[7] = char(segment[7] ^ 1);
        QVERIFY(testfiles::write(dir.filePath("set/Report.001"), segment));

        const QString message = "The file you have selected is not a valid KARDEL file:\n" + info +
                                "\n\nIt is larger than an info file can be (1 MiB).\n";
        const Run verify = run(TOVRIN_PATH, {"--verify", info});
        QCOMPARE(verify.status, 1);
        QCOMPARE(verify.err, "tovrin: " + message);
        QCOMPARE(verify.out, QString());

        QDir().mkpath(dir.filePath("out"));
        const Run join = run(TOVRIN_PATH, {"--join", info, "--to", dir.filePath("out")});
        QCOMPARE(join.status, 1);
        QCOMPARE(join.err, "tovrin: " + message);
        // Hidden files are listed too, so a temporary file left by the refused join would show.
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Odd file names: what kardel splits, tovrin joins back under the same
    // name, byte for byte, and --verify finds good; what the info file
    // cannot carry, kardel refuses before it writes anything, naming the file
    // and the character. With and without digests.
    void oddNamesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refused");            // the character named, or empty
        QTest::addColumn<QString>("refusedWithDigests"); // the same with --digests
        // The same reason is expected with and without digests, since the extension is written
        // into the header in both cases.
        const QString backslash = "Its extension holds a backslash (\\)";
        const QString cr = "Its extension holds a carriage return (CR, 0x0D)";
        const QString eof = "Its extension holds a Ctrl-Z (0x1A)";
        QTest::newRow("blanks") << "my report 2.doc" << "" << "";
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("B\u00e9richt f\u00fcr J\u00fcrgen.d\u00f6c") << "" << "";
        QTest::newRow("equals signs") << "a=b.x=y" << "" << "";
        QTest::newRow("leading dot") << ".profile" << "" << "";
        QTest::newRow("two extensions") << "archive.tar.gz" << "" << "";
        QTest::newRow("no extension") << "README" << "" << "";
        QTest::newRow("trailing dot") << "notes." << "" << "";
        QTest::newRow("blank extension") << "notes. x " << "" << "";
        QTest::newRow("backslash in the name") << "a\\b.doc" << "" << "";
        QTest::newRow("CR in the name") << "a\rb.doc" << "" << "";
        QTest::newRow("LF in the name") << "a\nb.doc" << "" << "";
        QTest::newRow("tab and escape in the name") << "a\tb\x1b[0m.doc" << "" << "";
        // The name holds the character, not the extension, so the split is refused just when
        // digest lines have to record the name. The literal is in two parts because the b would
        // otherwise be read as a further hex digit of the escape.
        QTest::newRow("Ctrl-Z in the name")
            << "a\x1a" "b.doc" << ""
            << "Its name holds a Ctrl-Z (0x1A), which the digest lines cannot record.";
        // A lone LF in the extension survives the round trip, while the CR two groups below is
        // refused: the header lines end in CR LF.
        QTest::newRow("LF in the extension") << "a.d\noc" << "" << "";
        QTest::newRow("tab in the extension") << "a.d\toc" << "" << "";
        QTest::newRow("control character in the extension") << "a.d\x01oc" << "" << "";
        QTest::newRow("DEL in the extension") << "a.d\x7foc" << "" << "";
        QTest::newRow("backslash in the extension") << "a.d\\oc" << backslash << backslash;
        QTest::newRow("CR in the extension") << "a.d\roc" << cr << cr;
        QTest::newRow("Ctrl-Z in the extension") << "a.d\x1a" "oc" << eof << eof;
    }
    void oddNamesRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, refused);
        QFETCH(QString, refusedWithDigests);
        // Each name goes through twice, with a fresh folder each time, because the digest lines
        // put demands of their own on it.
        for (const bool digests : {false, true}) {
            const QString why = digests ? refusedWithDigests : refused;
            QTemporaryDir dir;
            const QString source = dir.filePath(name);
            const QByteArray bytes = testfiles::pattern(5000, 11);
            QVERIFY(testfiles::write(source, bytes));
            const QString set = dir.filePath("set");
            const QString out = dir.filePath("out");
            QDir().mkpath(set);
            QDir().mkpath(out);
            QStringList args{"--split", source, "--to", set, "--segment-size", "2", "--quiet"};
            args << (digests ? "--digests" : "--no-digests");
            const Run split = run(KARDEL_PATH, args);
            if (!why.isEmpty()) {
                QCOMPARE(split.status, 1);
                QVERIFY2(split.err.startsWith("kardel: Cannot split the file"),
                         qPrintable(split.err));
                // The message gives the full path on a line of its own, then a blank line and the
                // reason.
                QVERIFY2(split.err.contains("\n" + source + "\n\n" + why), qPrintable(split.err));
                QCOMPARE(QDir(set).entryList(QDir::Files | QDir::Hidden), QStringList());
                continue;
            }
            QVERIFY2(split.status == 0, qPrintable(split.err));
            // Hidden files are included because names made from ".profile" can begin with a dot.
            // Three segments and the info file make four.
            const QStringList written = QDir(set).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(written.size(), 4);
            // The info file is found by its ending and not by a predicted name, so the test makes
            // no assumption about how odd names are divided into base and extension.
            const QStringList infos = written.filter(QRegularExpression("\\.kdl$"));
            QCOMPARE(infos.size(), 1);
            const QString info = set + "/" + infos.first();

            const Run join = run(TOVRIN_PATH, {"--join", info, "--to", out, "--quiet"});
            QVERIFY2(join.status == 0, qPrintable(join.err));
            // The folder must hold exactly one file under the original name, which shows that base
            // and extension were put together again without loss.
            QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList(name));
            QCOMPARE(testfiles::read(dir.filePath("out/" + name)), bytes);

            const Run verify = run(TOVRIN_PATH, {"--verify", info});
            QVERIFY2(verify.status == 0, qPrintable(verify.err + verify.out));
            // Confirms that the option took effect, so the two rounds really test two kinds of
            // set.
            QCOMPARE(verify.out.contains("carries no digests"), !digests);
        }
    }
};

// No window is involved, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestDigestsCommandLine)
#include "test_digests_command_line.moc"
