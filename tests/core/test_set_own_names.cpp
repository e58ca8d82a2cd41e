// Which names are a split set's own, and which are the temporary and aside
// forms that earlier runs of it may leave: the names a record or a clean-up
// may act on, and no others.
#include "fileio/OutputFile.h"
#include "setformat/SetOwnNames.h"
#include "setformat/SplitSetNames.h"

#include <QtTest>

using namespace pellam;

// Covers three checks that work on names alone, so no files are created: isSetFileName(),
// isSetLeftoverName() and isMarkedFormOf().
class TestSetOwnNames : public QObject
{
    Q_OBJECT

private slots:
    // The info file's name without its last extension is the base. A name belongs to the set if it
    // is that base, in the same letter case, followed by one of the known endings.
    void setFileNames_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        QTest::newRow("the info file") << "report.kdl"
                                       << "report.kdl" << true;
        QTest::newRow("a segment") << "report.kdl"
                                   << "report.007" << true;
        // Numbers are padded to three digits and grow beyond that when needed. So 007 and 1000 are
        // valid, but 0007 and 07 are not.
        QTest::newRow("segment 1000") << "report.kdl"
                                      << "report.1000" << true;
        QTest::newRow("a segment's suffix padded wrongly") << "report.kdl"
                                                           << "report.0007" << false;
        QTest::newRow("two digits") << "report.kdl"
                                    << "report.07" << false;
        QTest::newRow("the recovery index") << "report.kdl"
                                            << "report.par2" << true;
        QTest::newRow("a recovery volume") << "report.kdl"
                                           << "report.vol03+1.par2" << true;
        // The numbers in a volume name may be padded differently, so both "+1" and "+01" are
        // accepted, but the part after the plus must be there.
        QTest::newRow("another program's volume") << "report.kdl"
                                                  << "report.vol00+01.par2" << true;
        QTest::newRow("a volume without its count") << "report.kdl"
                                                    << "report.vol3.par2" << false;
        QTest::newRow("another letter case") << "report.kdl"
                                             << "Report.000" << false;
        QTest::newRow("the info file in another case") << "report.kdl"
                                                       << "report.KDL" << false;
        // "reports" begins with "report", so comparing only the start of the name would wrongly
        // accept it.
        QTest::newRow("another set's segment") << "report.kdl"
                                               << "reports.000" << false;
        QTest::newRow("another set's info file") << "report.kdl"
                                                 << "other.kdl" << false;
        QTest::newRow("a user's file") << "report.kdl"
                                       << "notes.txt" << false;
        QTest::newRow("the parent folder") << "report.kdl"
                                           << ".." << false;
        // A name with a folder in it is refused even though its last part fits, as it would reach
        // outside the set's own folder.
        QTest::newRow("a path") << "report.kdl"
                                << "../report.000" << false;
        QTest::newRow("the lock is no set file") << "report.kdl"
                                                 << "report.kdl.lock" << false;
        // The base is empty here, which leaves only the ending ".003".
        QTest::newRow("a set of a dot file") << ".kdl"
                                             << ".003" << true;
        // Only the last extension is removed, so the base is "a.b". The next row's "a.000" would
        // belong to "a.kdl".
        QTest::newRow("a longer name of a set's start") << "a.b.kdl"
                                                        << "a.b.000" << true;
        QTest::newRow("the shorter base") << "a.b.kdl"
                                          << "a.000" << false;
    }
    void setFileNames()
    {
        QFETCH(QString, info);
        QFETCH(QString, name);
        QFETCH(bool, own);
        QCOMPARE(isSetFileName(info, name), own);
    }

    // A leftover is one of the set's names, its record or its lock, followed by ".tmp-" or ".old-"
    // and six lower-case letters or digits.
    void leftoverNames_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("leftover");
        QTest::newRow("a segment's temporary") << "data.kdl"
                                               << "data.003.tmp-a1b2c3" << true;
        QTest::newRow("the info file moved aside") << "data.kdl"
                                                   << "data.kdl.old-zz9900" << true;
        QTest::newRow("a volume's temporary") << "data.kdl"
                                              << "data.vol1+1.par2.tmp-abcdef" << true;
        QTest::newRow("the record's temporary") << "data.kdl"
                                                << "data.kdl.journal.tmp-abcdef" << true;
        // The lock is not a set file by itself, but its marked form does count as a leftover.
        QTest::newRow("the lock moved aside") << "data.kdl"
                                              << "data.kdl.lock.old-abcdef" << true;
        QTest::newRow("five letters") << "data.kdl"
                                      << "data.003.tmp-abcde" << false;
        QTest::newRow("capital letters") << "data.kdl"
                                         << "data.003.tmp-ABCDEF" << false;
        QTest::newRow("another marker") << "data.kdl"
                                        << "data.003.new-abcdef" << false;
        QTest::newRow("another case") << "data.kdl"
                                      << "Data.003.tmp-abcdef" << false;
        // The ending is well formed, so this is refused only because "notes.txt" is not a name of
        // the set.
        QTest::newRow("a user's file") << "data.kdl"
                                       << "notes.txt.old-abcdef" << false;
        QTest::newRow("the joined file") << "data.kdl"
                                         << "data.bin.tmp-abcdef" << false;
        QTest::newRow("a set file itself") << "data.kdl"
                                           << "data.003" << false;
        // Without the last marker "data.003.tmp-abcdef" remains, which is not a set file name.
        QTest::newRow("marked twice") << "data.kdl"
                                      << "data.003.tmp-abcdef.tmp-abcdef" << false;
        // The name has 250 + 4 = 254 characters. The marker and six more would make 265, above the
        // usual limit of 255 bytes, so siblingName() has to shorten the front.
        const QString longBase(250, QLatin1Char('n'));
        const QString cut = fileNameOf(siblingName(longBase + ".003", ".tmp-"));
        QTest::newRow("a long name cut to fit") << longBase + ".kdl" << cut << true;
        // A base of equal length but other letters: a cut name must still match the start of the
        // set's own names.
        QTest::newRow("a long name cut to fit, of another set")
            << QString(250, QLatin1Char('m')) + ".kdl" << cut << false;
        // "data.00" is a shortened "data.003", but the full name would have fitted, so there was
        // no reason to cut it.
        QTest::newRow("a short name cut") << "data.kdl"
                                          << "data.00.tmp-abcdef" << false;
    }
    void leftoverNames()
    {
        QFETCH(QString, info);
        QFETCH(QString, name);
        QFETCH(bool, leftover);
        QCOMPARE(isSetLeftoverName(info, name), leftover);
    }

    // The forms checked against the name they are of, as a record gives both.
    void markedForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("form");
        QTest::newRow("its own temporary") << "a.000"
                                           << "a.000.tmp-abc123" << true;
        QTest::newRow("another file's temporary") << "a.000"
                                                  << "b.000.tmp-abc123" << false;
        // The marker is part of the question: an aside form of the right file is still refused
        // when a temporary is asked for.
        QTest::newRow("an aside form where a temporary is wanted") << "a.000"
                                                                   << "a.000.old-abc123" << false;
        QTest::newRow("the name itself") << "a.000"
                                         << "a.000" << false;
        QTest::newRow("a short name cut") << "a.000"
                                          << "a.00.tmp-abc123" << false;
        // Again 254 characters, so the marked form can exist only in shortened form.
        const QString longName = QString(250, QLatin1Char('x')) + ".000";
        QTest::newRow("a long name cut")
            << longName << fileNameOf(siblingName(longName, ".tmp-")) << true;
    }
    void markedForms()
    {
        QFETCH(QString, name);
        QFETCH(QString, candidate);
        QFETCH(bool, form);
        // The marker is the same for all rows. The long row builds its name with ".tmp-" written
        // out, so it passes only while temporaryMarker() agrees with that.
        QCOMPARE(isMarkedFormOf(name, candidate, temporaryMarker()), form);
    }
};

QTEST_GUILESS_MAIN(TestSetOwnNames)
#include "test_set_own_names.moc"
