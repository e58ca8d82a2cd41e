// The splitter's opt-in settings, which are off unless the user ticks them:
// larger custom segment sizes on the Hard Drive Split page, flushing each
// segment, recording digests and adding recovery data on the General page.
// Absent settings read as off, the dialog loads and saves them, and the main
// window applies them.

#include "ui/FileListBox.h"
#include "support/IsolatedSettings.h"
#include "settings/Registry.h"
#include "ui/ScreenSize.h"
#include "splitter/engine/SplitterSettings.h"
#include "SplitterWindowHelpers.h"
#include "splitter/ui/TDlgOptions.h"
#include "splitter/ui/TFrmMain.h"
#include "support/TempDriveTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace pellam;
using namespace kardel;

// Each test stores a value first, then checks it where it is read: through the settings functions,
// in TDlgOptions and, for large segments, in TFrmMain. init builds a fresh settings store and
// drive table for each test and data row, so no stored value reaches the next one. Values go in
// before the dialog or window is created, because the tests expect it to show them from the start.
class TestSplitterOptInSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IsolatedSettings> m_settings;
    std::unique_ptr<TempDriveTable> m_drives;
    // The source folder on drive c, set by init. windowUsesLargerSizes puts its file here and
    // opens the window on it.
    QString m_src;

    // Writes the raw number, so a test can store a value the check box could not produce, such as
    // 2.
    static void allowLarge(int value)
    {
        RegWriteInteger(keys::HardDriveOptions, AllowLargeSegments, value);
    }

    // A file of `size` bytes that takes no room (a hole).
    static bool writeSparse(const QString& path, qint64 size)
    {
        // resize runs only if the file opened, and sets the length without writing any data. The
        // file closes when the object goes out of scope.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    }

private slots:
    void init()
    {
        // The store has to exist before WriteDefaultSettings below, so that the defaults are
        // written into it.
        m_settings = std::make_unique<IsolatedSettings>();
        m_drives = std::make_unique<TempDriveTable>();
        m_drives->add(QLatin1Char('a'), DriveRemovable);
        const QString c = m_drives->add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        m_src = c + QStringLiteral("/src");
        TempDriveTable::makeFolder(m_src);
        WriteDefaultSettings(WindowPlacement{});
        // A fixed size keeps the results from depending on the screen of the machine that runs the
        // tests. cleanup takes it away again.
        ScreenSize::inject(QSize(1280, 800));
    }
    void cleanup()
    {
        // QtTest calls cleanup after a failed test too, so the injected size never outlives its
        // test. The drives and the store then go in the reverse of the order init made them.
        ScreenSize::inject(std::nullopt);
        m_drives.reset();
        m_settings.reset();
    }

    // The first-run values hold no opt-in value: absent means off, and OK
    // leaves it absent.
    void absentMeansOff()
    {
        // Looks at the stored bytes because a value that is absent and one stored as 0 both read
        // as off. Only the bytes tell them apart.
        QVERIFY(!m_settings->storeBytes().contains("Allow Large Segments"));
        QVERIFY(!largeSegmentsAllowed());
        QCOMPARE(customSizeLimitKb(), 1024);
        TDlgOptions dlg;
        QCOMPARE(dlg.ChkLargeSegments->text(), QStringLiteral("Allow segment sizes above 1024 KB"));
        QCOMPARE(dlg.ChkLargeSegments->parentWidget(), dlg.TabSheetHD);
        QVERIFY(!dlg.ChkLargeSegments->isChecked());
        // Four characters are enough for 1024 but also let 5000 in, so the length limit does not
        // replace the range correction tested further down.
        QCOMPARE(dlg.TxtCustomSize->maxLength(), 4);
        dlg.BtnOk->click();
        // OK with the box left alone must not write a 0 for a value that was never stored.
        QVERIFY(!m_settings->storeBytes().contains("Allow Large Segments"));
    }

    void dialogLoadsAndSaves_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("saved");
        QTest::newRow("on, kept") << 1 << true << 1;
        QTest::newRow("on, turned off") << 1 << false << 0;
        QTest::newRow("off, turned on") << 0 << true << 1;
        // Only 1 means on. A stored 2 shows an unticked box, and OK then replaces it with 0
        // because the value was already present.
        QTest::newRow("other value reads off") << 2 << false << 0;
    }
    void dialogLoadsAndSaves()
    {
        QFETCH(int, stored);
        QFETCH(bool, tick);
        QFETCH(int, saved);
        allowLarge(stored);
        TDlgOptions dlg;
        QCOMPARE(dlg.ChkLargeSegments->isChecked(), stored == 1);
        // Seven characters are what the largest size, 4194303, needs.
        QCOMPARE(dlg.TxtCustomSize->maxLength(), stored == 1 ? 7 : 4);
        dlg.ChkLargeSegments->setChecked(tick);
        // The limit has to follow the check box at once, before OK is clicked.
        QCOMPARE(dlg.TxtCustomSize->maxLength(), tick ? 7 : 4);
        dlg.BtnOk->click();
        // The default of -1 matches no expected value, so a value missing from the store fails
        // here instead of passing as off.
        QCOMPARE(RegReadInteger(keys::HardDriveOptions, AllowLargeSegments, -1), saved);
    }

    // The dialog's custom size box corrects to the range the check box sets.
    void dialogCorrectsToTheRange_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("corrected");
        QTest::newRow("off, above 1024") << false << "5000"
                                         << "1024";
        QTest::newRow("on, above 1024 stays") << true << "5000"
                                              << "5000";
        QTest::newRow("on, 7 digits stay") << true << "4194303"
                                           << "4194303";
        // 9999999 has seven digits and so passes the length limit. Only the range check can bring
        // it down to 4194303.
        QTest::newRow("on, above the largest") << true << "9999999"
                                               << "4194303";
        QTest::newRow("on, zero") << true << "0"
                                  << "1";
        // An empty box takes the lower end of the range, just as zero does.
        QTest::newRow("on, empty") << true << ""
                                   << "1";
    }
    void dialogCorrectsToTheRange()
    {
        QFETCH(bool, large);
        QFETCH(QString, typed);
        QFETCH(QString, corrected);
        TDlgOptions dlg;
        // The check box is set before the text because QLineEdit cuts text to its maximum length.
        // With the limit still at 4, "4194303" would arrive as "4194".
        dlg.ChkLargeSegments->setChecked(large);
        dlg.ComboSplitSize->setCurrentIndex(4);
        dlg.TxtCustomSize->setText(typed);
        // The dialog is never shown and click() moves no focus, so the correction cannot depend on
        // the user leaving the box.
        dlg.BtnOk->click();
        QCOMPARE(dlg.TxtCustomSize->text(), corrected);
        // The default of 0 lies outside the corrected range, which starts at 1, so a size that was
        // not saved cannot pass.
        QCOMPARE(RegReadInteger(keys::HardDriveOptions, QStringLiteral("Custom Segment Size"), 0),
                 corrected.toInt());
    }

    // Unticking brings a larger size back into 1 to 1024 at once.
    void untickingBringsTheSizeBack()
    {
        allowLarge(1);
        RegWriteInteger(keys::HardDriveOptions, QStringLiteral("Custom Segment Size"), 500000);
        TDlgOptions dlg;
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("500000"));
        dlg.ChkLargeSegments->setChecked(false);
        // Cutting 500000 to four characters would leave 5000, still too large. The value itself
        // has to be brought down to 1024, and this happens before OK is clicked.
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("1024"));
        QCOMPARE(dlg.TxtCustomSize->maxLength(), 4);
    }

    // Flushing each segment: a General page setting, off when absent.
    void flushSettingLoadedAndSaved_data()
    {
        QTest::addColumn<int>("stored"); // -1: absent
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("saved"); // -1: still absent
        // With -1 nothing is written beforehand, and OK must still leave the value absent. Turning
        // off a stored 1, by contrast, saves 0 and keeps the value present.
        QTest::newRow("absent, left off") << -1 << false << -1;
        QTest::newRow("absent, turned on") << -1 << true << 1;
        QTest::newRow("on, turned off") << 1 << false << 0;
        QTest::newRow("other value reads off") << 2 << false << 0;
    }
    void flushSettingLoadedAndSaved()
    {
        QFETCH(int, stored);
        QFETCH(bool, tick);
        QFETCH(int, saved);
        if (stored >= 0)
            RegWriteInteger(keys::GeneralOptions, FlushEachSegment, stored);
        // Read before the dialog exists, so this checks how the stored number is understood
        // without the dialog's help. Absent and 2 both give Block.
        QCOMPARE(windowFlushPolicy(), stored == 1 ? FlushPolicy::Segment : FlushPolicy::Block);
        TDlgOptions dlg;
        QCOMPARE(dlg.ChkFlushSegments->text(),
                 QStringLiteral("Flush each segment instead of each block (faster)"));
        QCOMPARE(dlg.ChkFlushSegments->parentWidget(), dlg.TabSheetGeneral);
        QCOMPARE(dlg.ChkFlushSegments->isChecked(), stored == 1);
        dlg.ChkFlushSegments->setChecked(tick);
        dlg.BtnOk->click();
        // Together with the next line this separates absent from 0: the bytes show whether the
        // name is there, and the default of -1 comes back only when nothing is stored.
        QCOMPARE(m_settings->storeBytes().contains("Flush Each Segment"), saved >= 0);
        QCOMPARE(RegReadInteger(keys::GeneralOptions, FlushEachSegment, -1), saved);
        QCOMPARE(windowFlushPolicy(), saved == 1 ? FlushPolicy::Segment : FlushPolicy::Block);
    }

    // Recording digests: a General page setting, off when absent.
    void digestSettingLoadedAndSaved_data()
    {
        QTest::addColumn<int>("stored"); // -1: absent
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("saved"); // -1: still absent
        QTest::newRow("absent, left off") << -1 << false << -1;
        QTest::newRow("absent, turned on") << -1 << true << 1;
        // Clicking OK without a change must keep the stored 1.
        QTest::newRow("on, kept") << 1 << true << 1;
        QTest::newRow("on, turned off") << 1 << false << 0;
        QTest::newRow("other value reads off") << 2 << false << 0;
    }
    void digestSettingLoadedAndSaved()
    {
        QFETCH(int, stored);
        QFETCH(bool, tick);
        QFETCH(int, saved);
        if (stored >= 0)
            RegWriteInteger(keys::GeneralOptions, RecordDigests, stored);
        // Confirms the starting state, so that the "absent" rows really begin without the value.
        QCOMPARE(m_settings->storeBytes().contains("Record Digests"), stored >= 0);
        QCOMPARE(recordDigests(), stored == 1);
        TDlgOptions dlg;
        QCOMPARE(dlg.ChkDigests->text(), QStringLiteral("Record SHA-256 digests in the info file"));
        QCOMPARE(dlg.ChkDigests->parentWidget(), dlg.TabSheetGeneral);
        QCOMPARE(dlg.ChkDigests->isChecked(), stored == 1);
        dlg.ChkDigests->setChecked(tick);
        dlg.BtnOk->click();
        QCOMPARE(m_settings->storeBytes().contains("Record Digests"), saved >= 0);
        QCOMPARE(RegReadInteger(keys::GeneralOptions, RecordDigests, -1), saved);
        QCOMPARE(recordDigests(), saved == 1);
    }

    // Recovery data: "Add recovery data for [N] lost pieces" on the General
    // page, stored as the number of pieces, 0 (or absent) for off. A number
    // outside 1 to 99 reads as off; the box shows 1 while off.
    void recoverySettingLoadedAndSaved_data()
    {
        QTest::addColumn<int>("stored"); // -1: absent
        QTest::addColumn<int>("shown");  // the box's number, ticked when read as on
        QTest::addColumn<bool>("reads"); // on
        QTest::addColumn<int>("chosen"); // 0: untick, else tick with this number
        QTest::addColumn<int>("saved");  // -1: still absent
        QTest::newRow("absent, left off") << -1 << 1 << false << 0 << -1;
        // Reads as: nothing stored, the box shows 1 and is disabled, the user ticks it and sets 3,
        // and 3 is saved.
        QTest::newRow("absent, turned on for 3") << -1 << 1 << false << 3 << 3;
        QTest::newRow("5, kept") << 5 << 5 << true << 5 << 5;
        QTest::newRow("5, changed to 99") << 5 << 5 << true << 99 << 99;
        QTest::newRow("5, turned off") << 5 << 5 << true << 0 << 0;
        QTest::newRow("0 reads off") << 0 << 1 << false << 0 << 0;
        // 100 is one past the top of the range, so it counts as off: the box shows 1 rather than
        // 99, and OK saves 0.
        QTest::newRow("100 reads off") << 100 << 1 << false << 0 << 0;
        // -1 already marks "absent" in this table, so the negative number that is really stored
        // has to be a different one.
        QTest::newRow("-2 reads off") << -2 << 1 << false << 1 << 1;
    }
    void recoverySettingLoadedAndSaved()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(bool, reads);
        QFETCH(int, chosen);
        QFETCH(int, saved);
        // Compares with -1 instead of testing for zero or more, as the flush and digest tests do,
        // because the -2 row has to be written.
        if (stored != -1)
            RegWriteInteger(keys::GeneralOptions, RecoverySlices, stored);
        QCOMPARE(m_settings->storeBytes().contains("Recovery Slices"), stored != -1);
        QCOMPARE(recoverySlices(), reads ? stored : 0);
        TDlgOptions dlg;
        QCOMPARE(dlg.ChkRecovery->text(), QStringLiteral("Add recovery data for"));
        QCOMPARE(dlg.LblRecovery->text(), QStringLiteral("lost pieces"));
        QCOMPARE(dlg.ChkRecovery->parentWidget(), dlg.TabSheetGeneral);
        QCOMPARE(dlg.SpnRecovery->minimum(), 1);
        QCOMPARE(dlg.SpnRecovery->maximum(), 99);
        QCOMPARE(dlg.ChkRecovery->isChecked(), reads);
        QCOMPARE(dlg.SpnRecovery->isEnabled(), reads);
        QCOMPARE(dlg.SpnRecovery->value(), shown);
        dlg.ChkRecovery->setChecked(chosen > 0);
        QCOMPARE(dlg.SpnRecovery->isEnabled(), chosen > 0);
        // When unticking, the number is left alone. In the "5, turned off" row OK must save 0
        // although nobody changed the 5 in the box.
        if (chosen > 0)
            dlg.SpnRecovery->setValue(chosen);
        dlg.BtnOk->click();
        QCOMPARE(m_settings->storeBytes().contains("Recovery Slices"), saved != -1);
        QCOMPARE(RegReadInteger(keys::GeneralOptions, RecoverySlices, -1), saved);
        // qMax turns the "still absent" mark -1 into 0, which is what recoverySlices gives for
        // off.
        QCOMPARE(recoverySlices(), qMax(saved, 0));
    }

    // The row reads as one sentence, left to right on one line: the check
    // box, the number, then "lost pieces", none over another, inside the page.
    void recoveryRowReadsAsASentence()
    {
        TDlgOptions dlg;
        // The positions are read only after the window is exposed, when the layout has placed the
        // controls.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QRect box = dlg.ChkRecovery->geometry();
        const QRect number = dlg.SpnRecovery->geometry();
        const QRect ending = dlg.LblRecovery->geometry();
        // geometry() is relative to the parent, so the three rectangles can be compared only if
        // the controls share one.
        QCOMPARE(dlg.SpnRecovery->parentWidget(), dlg.ChkRecovery->parentWidget());
        QCOMPARE(dlg.LblRecovery->parentWidget(), dlg.ChkRecovery->parentWidget());
        // QRect::right() is the last column inside the rectangle, so a strict comparison allows
        // controls that touch but none that overlap.
        QVERIFY(box.right() < number.left());
        QVERIFY(number.right() < ending.left());
        QVERIFY(ending.right() < dlg.TabSheetGeneral->width());
        // The middle of the check box must fall within the height of the other two. Controls of
        // different heights can pass, but one on another line cannot.
        for (const QRect& part : {number, ending})
            QVERIFY(part.top() < box.center().y() && box.center().y() < part.bottom());
        // The number box has no caption of its own, so a screen reader needs a name set on it.
        QVERIFY(!dlg.SpnRecovery->accessibleName().isEmpty());
    }

    // The main window: the custom box takes 7 digits, corrects to the larger
    // range, and the count (and so the 999 rule) uses the size as entered.
    void windowUsesLargerSizes_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("count");
        // 3 GiB, or 3221225472 bytes. The cast comes before the shift because 3 << 30 does not fit
        // in a 32-bit int.
        const qint64 file = qint64(3) << 30;
        // Divides rounding up, so a partly filled last segment counts. 1024 KB gives 3072 and 2048
        // KB gives 1536, while 716800 KB gives 5: four full segments and a smaller one.
        const auto count = [file](qint64 kb) {
            return QString::number((file + kb * 1024 - 1) / (kb * 1024));
        };
        QTest::newRow("off") << false << "2048"
                             << "1024" << count(1024);
        QTest::newRow("on, 2 MB") << true << "2048"
                                  << "2048" << count(2048);
        QTest::newRow("on, 700 MB") << true << "716800"
                                    << "716800" << count(716800);
        // 4194303 KB is 4294966272 bytes, more than the whole file, so one segment is enough.
        QTest::newRow("on, above the largest") << true << "9999999"
                                               << "4194303"
                                               << "1";
    }
    void windowUsesLargerSizes()
    {
        QFETCH(bool, large);
        QFETCH(QString, typed);
        QFETCH(QString, corrected);
        QFETCH(QString, count);
        // In the "off" row nothing is written, so the window is tested with the value absent
        // rather than 0.
        if (large)
            allowLarge(1);
        QVERIFY(writeSparse(m_src + "/big.iso", qint64(3) << 30));
        auto window = openWindowAt(m_src);
        QVERIFY(window);
        QCOMPARE(window->TxtCustom->maxLength(), large ? 7 : 4);
        window->ComboSegment->setCurrentIndex(4);
        clickFile(*window, QStringLiteral("big.iso"));
        window->TxtCustom->clear();
        QTest::keyClicks(window->TxtCustom, typed);
        // Still exactly what was typed, up to the length limit: the range correction must wait
        // until the box is left.
        QCOMPARE(window->TxtCustom->text(), large ? typed : typed.left(4));
        leave(window->TxtCustom);
        QCOMPARE(window->TxtCustom->text(), corrected);
        // The count must follow the corrected size, not the typed one. In the "off" row 2048
        // becomes 1024 and the label shows 3072, not 1536.
        QCOMPARE(window->LblSegCnt->text(), count);
    }
};

QTEST_MAIN(TestSplitterOptInSettings)
#include "test_splitter_opt_in_settings.moc"
