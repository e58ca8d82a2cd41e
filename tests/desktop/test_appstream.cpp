// The AppStream metadata of both programs: appstreamcli validates it without
// the network, it launches the program's desktop entry, names the project's
// version among its releases, and its screenshots are pictures kept in the
// source tree.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

class TestAppStream : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds rows by function name, so each test has its own _data slot, and both hand over
    // to components() to run on the same two programs.
    void validates_data() { components(); }
    void validates();
    void describesTheProgram_data() { components(); }
    void describesTheProgram();

private:
    static void components();
};

namespace {

// What a metainfo file says, as far as the test looks.
struct Component
{
    // A string left empty means that the element or attribute was absent or empty; the comparisons
    // in describesTheProgram() then fail with the expected value shown.
    QString id;
    QString type;
    QString launchable;
    QString binary;
    QStringList releases;
    QStringList screenshots;
    bool hasSummary = false;
    bool hasDescription = false;
    bool hasContentRating = false;
    QString error;
};

// Goes through the file once and looks at start tags by name alone, whatever element they are
// inside. For single values a later element replaces an earlier one, while releases and images are
// collected in file order. The caller must look at error before trusting the other fields, since a
// failure leaves them partly filled.
Component readComponent(const QString& path)
{
    Component c;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        c.error = file.errorString();
        return c;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // After a syntax error readNext() returns Invalid and atEnd() becomes true, so the loop
        // ends on broken input as well.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name is a view into the reader, valid only until it reads on. That holds here
        // because readElementText() is called after the match and the chain compares nothing
        // further.
        const auto name = xml.name();
        if (name == QLatin1String("component"))
            c.type = xml.attributes().value("type").toString();
        else if (name == QLatin1String("id"))
            c.id = xml.readElementText();
        else if (name == QLatin1String("launchable"))
            c.launchable = xml.readElementText();
        else if (name == QLatin1String("binary"))
            c.binary = xml.readElementText();
        else if (name == QLatin1String("release"))
            c.releases.append(xml.attributes().value("version").toString());
        else if (name == QLatin1String("image"))
            c.screenshots.append(xml.readElementText());
        else if (name == QLatin1String("summary"))
            c.hasSummary = !xml.readElementText().isEmpty();
        else if (name == QLatin1String("description"))
            c.hasDescription = true;
        else if (name == QLatin1String("content_rating"))
            c.hasContentRating = true;
    }
    // This also catches a child element inside one read with readElementText(), which by default
    // treats it as an error.
    if (xml.hasError())
        c.error = xml.errorString();
    return c;
}

} // namespace

void TestAppStream::components()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("program");
    QTest::newRow("kardel") << "example.pellam.Kardel"
                            << "kardel";
    QTest::newRow("tovrin") << "example.pellam.Tovrin"
                            << "tovrin";
}

void TestAppStream::validates()
{
    QFETCH(QString, id);
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    // A missing tool marks the row as skipped instead of failed, so the suite can run on machines
    // without it.
    if (validator.isEmpty())
        QSKIP("appstreamcli is not installed (package appstream)");
    QProcess check;
    // Both output channels are merged so that the failure message below holds the validator's
    // findings whichever channel they were written to.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                            QStringLiteral(SOURCE_DIR "/desktop/metainfo/") + id +
                                QStringLiteral(".metainfo.xml")});
    QVERIFY(check.waitForFinished(60000));
    const QString output = QString::fromUtf8(check.readAll());
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
             qPrintable(output));
}

void TestAppStream::describesTheProgram()
{
    QFETCH(QString, id);
    QFETCH(QString, program);
    const QDir source(QStringLiteral(SOURCE_DIR));
    const Component c = readComponent(source.filePath(QStringLiteral("desktop/metainfo/") + id +
                                                      QStringLiteral(".metainfo.xml")));
    QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
    QCOMPARE(c.id, id);
    QCOMPARE(c.type, QStringLiteral("desktop-application"));
    QCOMPARE(c.launchable, id + QStringLiteral(".desktop"));
    // The launchable is also the file name of the desktop entry, so the entry must exist under
    // desktop/ with exactly that name.
    QVERIFY(QFileInfo::exists(source.filePath(QStringLiteral("desktop/") + c.launchable)));
    QCOMPARE(c.binary, program);
    QVERIFY(c.hasSummary);
    QVERIFY(c.hasDescription);
    QVERIFY(c.hasContentRating);
    // The project's version may stand anywhere in the list, but raising it without adding a
    // release entry fails here.
    QVERIFY2(c.releases.contains(QStringLiteral(PROJECT_VERSION)),
             qPrintable(c.releases.join(',')));
    // Every screenshot is published from desktop/screenshots under its own name.
    QVERIFY(!c.screenshots.isEmpty());
    // Only the last part of the address counts: one ending in "shots/main.png" is looked up as
    // desktop/screenshots/main.png, so nothing is downloaded.
    for (const QString& url : c.screenshots) {
        const QString name = QUrl(url).fileName();
        const QImage picture(source.filePath(QStringLiteral("desktop/screenshots/") + name));
        // A null image means that the file is missing or cannot be decoded, so a damaged picture
        // fails as well.
        QVERIFY2(!picture.isNull(), qPrintable(name));
        QVERIFY(picture.width() >= 400 && picture.height() >= 300);
    }
}

QTEST_MAIN(TestAppStream)
#include "test_appstream.moc"
