#include <QtTest>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The Qt modules that the command-line programs must do without.
const QStringList WindowModules = {"Widgets", "Gui", "Multimedia", "Svg"};

struct Result
{
    int status = -1;
    QString output;
};

Result runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    Result r;
    if (!process.waitForStarted() || !process.waitForFinished(240000))
        return r;
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.output = QString::fromLocal8Bit(process.readAll());
    return r;
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Configures the source tree in `buildDir` with the options given and with
// Qt's window modules impossible to find: any find_package of them fails.
Result configure(const QString& buildDir, const QStringList& options)
{
    QStringList args = {"-S", SOURCE_DIR, "-B", buildDir, "-G", CMAKE_GENERATOR_NAME,
                        "-DCMAKE_CXX_COMPILER=" CXX_COMPILER};
    if (!QString(QT6_DIR).isEmpty())
        args << "-DQt6_DIR=" QT6_DIR;
    for (const QString& module : WindowModules)
        args << "-DCMAKE_DISABLE_FIND_PACKAGE_Qt6" + module + "=ON";
    return runTool(CMAKE_COMMAND_PATH, args + options);
}

} // namespace

class TestCliOnlyBuild : public QObject
{
    Q_OBJECT

private slots:
    // With PELLAM_CLI_ONLY the tree configures although Qt Widgets, Gui,
    // Multimedia and Svg cannot be found; it holds both programs, their
    // engines and the tests without widgets, no window and nothing that
    // links a window module; with no build type given it is Release.
    void configuresWithoutWindowModules()
    {
        QTemporaryDir build;
        QVERIFY(build.isValid());
        // Ask CMake's file API for the targets of the configured tree.
        const QString query = build.filePath(".cmake/api/v1/query");
        QVERIFY(QDir().mkpath(query));
        QFile request(query + "/codemodel-v2");
        QVERIFY(request.open(QIODevice::WriteOnly));
        request.close();

        const Result r = configure(build.path(), {"-DPELLAM_CLI_ONLY=ON"});
        QVERIFY2(r.status == 0, qPrintable(r.output));
        // Not even looked for: CMake lists a switch that no find_package
        // read among the variables the project did not use.
        const int unused = r.output.indexOf("Manually-specified variables were not used");
        QVERIFY2(unused >= 0, qPrintable(r.output));
        for (const QString& module : WindowModules)
            QVERIFY2(r.output.indexOf("CMAKE_DISABLE_FIND_PACKAGE_Qt6" + module, unused) > unused,
                     qPrintable(module));

        QFile cache(build.filePath("CMakeCache.txt"));
        QVERIFY(cache.open(QIODevice::ReadOnly | QIODevice::Text));
        QVERIFY(QString::fromUtf8(cache.readAll()).contains("\nCMAKE_BUILD_TYPE:STRING=Release\n"));

        const QDir reply(build.filePath(".cmake/api/v1/reply"));
        const QStringList indexes = reply.entryList({"index-*.json"}, QDir::Files, QDir::Name);
        QVERIFY(!indexes.isEmpty());
        const QJsonObject index = readJson(reply.filePath(indexes.last()));
        const QString modelFile =
            index["reply"].toObject()["codemodel-v2"].toObject()["jsonFile"].toString();
        QVERIFY(!modelFile.isEmpty());
        const QJsonArray configurations =
            readJson(reply.filePath(modelFile))["configurations"].toArray();
        QCOMPARE(configurations.size(), 1);

        QStringList names;
        const QRegularExpression windowModule(
            "Qt6(" + WindowModules.join('|') + ")|libQt6(" + WindowModules.join('|') + ")");
        for (const QJsonValue& target : configurations[0].toObject()["targets"].toArray()) {
            const QString name = target.toObject()["name"].toString();
            names << name;
            const QJsonObject details =
                readJson(reply.filePath(target.toObject()["jsonFile"].toString()));
            QVERIFY2(!details.isEmpty(), qPrintable(name));
            for (const QJsonValue& fragment :
                 details["link"].toObject()["commandFragments"].toArray()) {
                const QString text = fragment.toObject()["fragment"].toString();
                QVERIFY2(!text.contains(windowModule), qPrintable(name + ": " + text));
                QVERIFY2(!text.contains("_ui") && !text.contains("_help"),
                         qPrintable(name + ": " + text));
            }
        }
        for (const char* wanted : {"kardel", "tovrin", "kardel_engine", "tovrin_engine",
                                   "test_command_line", "test_man_pages"})
            QVERIFY2(names.contains(wanted), wanted);
        for (const char* unwanted : {"kardel-window", "tovrin-window", "pellam_ui", "kardel_ui",
                                     "tovrin_ui", "kardel_help", "tovrin_help", "grab_screen"})
            QVERIFY2(!names.contains(unwanted), unwanted);
    }

    // The switches above do keep the modules out of reach: the full build
    // does not configure with them.
    void fullBuildNeedsWindowModules()
    {
        QTemporaryDir build;
        QVERIFY(build.isValid());
        const Result r = configure(build.path(), {"-DBUILD_TESTING=OFF"});
        QVERIFY2(r.status != 0, qPrintable(r.output));
        QVERIFY2(r.output.contains("Qt6Widgets") || r.output.contains("Qt6Gui"),
                 qPrintable(r.output));
    }

    // The built programs load no window module, directly or through their
    // libraries.
    void programsLoadNoWindowModule_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("kardel") << KARDEL_PATH;
        QTest::newRow("tovrin") << TOVRIN_PATH;
    }
    void programsLoadNoWindowModule()
    {
        QFETCH(QString, program);
        const Result r = runTool("ldd", {program});
        QVERIFY2(r.status == 0, qPrintable(r.output));
        QVERIFY2(r.output.contains("libQt6Core.so"), qPrintable(r.output));
        for (const QString& module : WindowModules)
            QVERIFY2(!r.output.contains("libQt6" + module + ".so"), qPrintable(r.output));
    }
};

QTEST_GUILESS_MAIN(TestCliOnlyBuild)
#include "test_cli_only_build.moc"
