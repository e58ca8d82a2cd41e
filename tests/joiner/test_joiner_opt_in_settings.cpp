// The joiner's opt-in setting, off unless the user ticks it: joins made in
// the window flush each segment instead of each block. Absent reads as off,
// the dialog loads and saves it, and the window's joins take it.

#include "support/IsolatedSettings.h"
#include "joiner/engine/JoinerSettings.h"
#include "settings/Registry.h"
#include "joiner/ui/TDlgOptions.h"
#include "support/TempDriveTable.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace pellam;
using namespace tovrin;

// Each test sets up its own settings store and drive table, then checks the flush setting from two
// sides: the policy windowFlushPolicy() gives and the tick box of an options dialog built on that
// store. Clicking OK saves, after which the stored state and the policy are checked again.
class TestJoinerOptInSettings : public QObject
{
    Q_OBJECT

private slots:
    void absentMeansOff()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        WriteDefaultSettings(WindowPlacement{});
        QCOMPARE(windowFlushPolicy(), FlushPolicy::Block);
        TDlgOptions dialog;
        QCOMPARE(dialog.ChkFlushSegments->text(),
                 QString("Flush each segment instead of each block (faster)"));
        QCOMPARE(dialog.ChkFlushSegments->parentWidget(), dialog.TabSheetGeneral);
        QVERIFY(!dialog.ChkFlushSegments->isChecked());
        dialog.BtnOk->click();
        // OK with the box unticked leaves an absent value absent instead of storing 0. The raw
        // bytes are searched for its name, so it would be found under whatever key it was written.
        QVERIFY(!settings.storeBytes().contains("Flush Each Segment"));
        QCOMPARE(windowFlushPolicy(), FlushPolicy::Block);
    }

    void loadedAndSaved_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("saved");
        QTest::newRow("on, kept") << 1 << true << 1;
        QTest::newRow("on, turned off") << 1 << false << 0;
        QTest::newRow("off, turned on") << 0 << true << 1;
        // Just 1 counts as on. A stored 3 gives the Block policy and an unticked box, and OK then
        // replaces the 3 with 0.
        QTest::newRow("other value reads off") << 3 << false << 0;
    }
    void loadedAndSaved()
    {
        QFETCH(int, stored);
        QFETCH(bool, tick);
        QFETCH(int, saved);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        RegWriteInteger(keys::GeneralOptions, FlushEachSegment, stored);
        QCOMPARE(windowFlushPolicy(), stored == 1 ? FlushPolicy::Segment : FlushPolicy::Block);
        TDlgOptions dialog;
        QCOMPARE(dialog.ChkFlushSegments->isChecked(), stored == 1);
        dialog.ChkFlushSegments->setChecked(tick);
        dialog.BtnOk->click();
        // Turning off a stored 1 writes 0 and does not remove the value; the default of -1 would
        // show up if it were missing.
        QCOMPARE(RegReadInteger(keys::GeneralOptions, FlushEachSegment, -1), saved);
        QCOMPARE(windowFlushPolicy(), saved == 1 ? FlushPolicy::Segment : FlushPolicy::Block);
    }
};

QTEST_MAIN(TestJoinerOptInSettings)
#include "test_joiner_opt_in_settings.moc"
