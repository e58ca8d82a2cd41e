/*
 * Checks that the player falls back to the default sound when a file is missing, unnamed or no
 * wave file, using a counter in place of the sound.
 */
#include "ui/SoundPlayer.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pellam;

class TestSoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void missingOrBrokenFileGivesTheDefaultSound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << "absent.wav" << QByteArray();
        QTest::newRow("empty name") << "" << QByteArray();
        QTest::newRow("not a wave file") << "broken.wav" << QByteArray("this is no sound");
    }
    void missingOrBrokenFileGivesTheDefaultSound()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QString path;
        // An empty name leaves the path empty, and empty content leaves the file unwritten.
        if (!name.isEmpty()) {
            path = dir.filePath(name);
            if (!content.isEmpty()) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                // The file closes at the end of this block, before play() reads it.
                file.write(content);
            }
        }
        SoundPlayer player;
        int beeps = 0;
        player.setDefaultSound([&beeps] { ++beeps; });
        player.play(path);
        // Keeps processing events while it waits, so a failure reported later still counts.
        QTRY_COMPARE(beeps, 1);
    }
};

QTEST_MAIN(TestSoundPlayer)
#include "test_soundplayer.moc"
