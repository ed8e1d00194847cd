// tools/m3u-dump: a playlist file in, the parser's channels out as JSON Lines.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the m3u-dump program as a separate process and checks what its caller sees: exit code,
// standard output and standard error, which dump collects in one record. Tests that need a
// playlist have writeFile put it in a temporary directory, which must outlive the run, and pass
// the path on to dump. Expected output is largely given as exact bytes, so field order and
// escaping count too. The program's exit code is 0 for success, 1 for output that cannot be
// written and 2 for input that cannot be read; -1 comes from dump itself, when the program did not
// start, crashed or ran too long.
struct Run {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// Runs the tool on path; input, when given, is written to its standard input,
// and outputFile, when given, takes its standard output.
Run dump(const QString &path, const QByteArray &input = {}, const QString &outputFile = {})
{
    QProcess process;
    // Has to be set before start. The output then goes to the file, so the out field of the result
    // stays empty.
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(QStringLiteral(M3U_DUMP_PATH), {path});
    if (!input.isEmpty())
        process.write(input);
    // Sends the end of input once the pending bytes are written. Without it a program reading its
    // standard input would wait for more until the time runs out.
    process.closeWriteChannel();
    // False after 10 seconds and also when the program could not be started. The QProcess
    // destructor kills a program that is still running.
    if (!process.waitForFinished(10000))
        return {-1, {}, {}};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// The file name is fixed, so a second call with the same directory replaces the first playlist.
// The file is closed on return, which puts all bytes on disk before the program reads them. A
// failure here ends the whole test program, since no later check would mean anything.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("playlist.m3u"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test playlist");
    return path;
}

} // namespace

class M3uDumpTest : public QObject {
    Q_OBJECT

private slots:
    void printsOneObjectPerChannel()
    {
        QTemporaryDir dir;
        // Three entries go in and two objects come out: Safari TV, with an #EXTGRP line between
        // its #EXTINF line and its address, is left out. The first entry ends its lines with CR
        // LF, and the CR must not show up in the address.
        const QByteArray playlist =
            "#EXTM3U\r\n"
            "#EXTINF:-1 tvg-id=\"Asianet.in\" tvg-logo=\"http://l/a.png\" group-title=\"Movies\",\xe0\xb4\xae \"Q\" \\ TV\r\n"
            "http://s/a.m3u8\r\n"
            "#EXTINF:-1,Safari TV\n#EXTGRP:x\nhttp://dropped\n"
            "#EXTINF:-1 group-title=\"\",Caf\xe9\nhttp://s/b\n";
        const Run run = dump(writeFile(dir, playlist));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QList<QByteArray> lines = run.out.split('\n');
        // Also protects the indexing below, because a failed comparison leaves the test here.
        QCOMPARE(lines.size(), 3); // two objects and the final line end
        QCOMPARE(lines[0], QByteArray("{\"id\":\"Asianet.in\",\"name\":\"\xe0\xb4\xae \\\"Q\\\" \\\\ TV\","
                                      "\"logoUrl\":\"http://l/a.png\",\"streamUrl\":\"http://s/a.m3u8\",\"category\":\"Movies\"}"));
        // Bytes that are not UTF-8 come out as the replacement character.
        const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
        QCOMPARE(second.keys().size(), 5);
        QCOMPARE(second.value("name").toString(), QStringLiteral("Caf\ufffd"));
        // Without a tvg-id the id is made from the name, in lower case.
        QCOMPARE(second.value("id").toString(), QStringLiteral("caf\ufffd"));
        // An empty group-title stays empty; the category "General" is for entries that have no
        // such attribute, as in the next test.
        QCOMPARE(second.value("category").toString(), QString());
        QCOMPARE(lines[2], QByteArray());
    }

    // Request headers and the DRM mark are two more fields, each only on the
    // channels that have them.
    void printsStreamOptions()
    {
        QTemporaryDir dir;
        const QByteArray playlist =
            "#EXTM3U\n"
            "#EXTINF:-1 tvg-id=\"a\",A\n#EXTVLCOPT:http-referrer=https://r/\nhttp://s/a|User-Agent=U%20A\n"
            "#EXTINF:-1 tvg-id=\"b\",B\n#KODIPROP:inputstream.adaptive.license_type=clearkey\nhttp://s/b\n"
            "#EXTINF:-1 tvg-id=\"c\",C\nhttp://s/c\n";
        const Run run = dump(writeFile(dir, playlist));
        QCOMPARE(run.exitCode, 0);
        // The part after the bar leaves the address and becomes a header, with %20 decoded to a
        // space. The http-referrer option comes out as Referer, after User-Agent although its line
        // stands first in the playlist.
        QCOMPARE(run.out, QByteArray(
            "{\"id\":\"a\",\"name\":\"A\",\"logoUrl\":\"\",\"streamUrl\":\"http://s/a\",\"category\":\"General\","
            "\"requestHeaders\":{\"User-Agent\":\"U A\",\"Referer\":\"https://r/\"}}\n"
            "{\"id\":\"b\",\"name\":\"B\",\"logoUrl\":\"\",\"streamUrl\":\"http://s/b\",\"category\":\"General\","
            "\"drm\":\"clearkey\"}\n"
            "{\"id\":\"c\",\"name\":\"C\",\"logoUrl\":\"\",\"streamUrl\":\"http://s/c\",\"category\":\"General\"}\n"));
    }

    // The text of each field comes out as nlohmann::json writes it: only quotes,
    // backslashes and control characters escaped, everything else as UTF-8.
    void escapesText_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("quotes, backslashes, slash") << QByteArray("say \"hi\" \\ a/b") << QByteArray("\"say \\\"hi\\\" \\\\ a/b\"");
        QTest::newRow("control characters")
            << QByteArrayLiteral("a\x01" "b\x08" "c\t" "d\x0b\x0c" "e\x1b\x1f" "f\x00g")
            << QByteArray("\"a\\u0001b\\bc\\td\\u000b\\fe\\u001b\\u001ff\\u0000g\"");
        // U+2028 and a character beyond U+FFFF stay as UTF-8, the latter without being split into
        // a surrogate pair.
        QTest::newRow("DEL and non-ASCII as they are")
            << QByteArray("\x7f \xc3\xa9 \xe0\xb4\xae \xe2\x80\xa8 \xf0\x9f\x98\x80")
            << QByteArray("\"\x7f \xc3\xa9 \xe0\xb4\xae \xe2\x80\xa8 \xf0\x9f\x98\x80\"");
        // ED A0 80 would encode a surrogate, which UTF-8 forbids. Each of its three bytes becomes
        // a replacement character of its own, so with E9 there are four.
        QTest::newRow("bytes that are not UTF-8") << QByteArray("Caf\xe9 \xed\xa0\x80")
                                                  << QByteArray("\"Caf\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
    }

    void escapesText()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        // The fixed tvg-id keeps the tested name out of the id, so the text under test appears
        // only once in the output.
        const Run run = dump(writeFile(dir, "#EXTM3U\n#EXTINF:-1 tvg-id=\"x\"," + name + "\nhttp://s/a\n"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, "{\"id\":\"x\",\"name\":" + json
                              + ",\"logoUrl\":\"\",\"streamUrl\":\"http://s/a\",\"category\":\"General\"}\n");
    }

    // A pipe cannot be mapped: it is read instead, with the same result.
    void readsAPipe()
    {
        const QByteArray playlist = "#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://s/a\n";
        QTemporaryDir dir;
        const Run fromFile = dump(writeFile(dir, playlist));
        const Run fromPipe = dump(QStringLiteral("/dev/stdin"), playlist);
        QCOMPARE(fromPipe.exitCode, 0);
        QCOMPARE(fromPipe.out, fromFile.out);
        // Two empty outputs would also be equal, so this makes sure that there was something to
        // compare.
        QVERIFY(fromFile.out.startsWith("{\"id\":\"a\""));
    }

    void writeFailureIsReported()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("needs /dev/full, a device that refuses every write");
        // Output of many buffers' worth: a failure in the middle must be seen too.
        QByteArray playlist = "#EXTM3U\n";
        // At roughly 100 bytes an object, 5000 channels make about half a megabyte of output.
        for (int i = 0; i < 5000; ++i)
            playlist += "#EXTINF:-1,Channel " + QByteArray::number(i) + "\nhttp://s/" + QByteArray::number(i) + "\n";
        QTemporaryDir dir;
        const Run run = dump(writeFile(dir, playlist), {}, QStringLiteral("/dev/full"));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("m3u-dump: cannot write the output\n"));
    }

    void emptyFilePrintsNothing()
    {
        QTemporaryDir dir;
        // A file of zero bytes is a playlist without channels, not an unreadable one, hence exit
        // code 0.
        const Run run = dump(writeFile(dir, {}));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/telvora/playlist.m3u");
        // A directory exists but cannot be read as a file, so checking for existence is not enough
        // to pass this row.
        QTest::newRow("directory") << QDir::tempPath();
    }

    void unreadableFile()
    {
        QFETCH(QString, path);
        const Run run = dump(path);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        // Only the start of the message is compared; the reason after the last colon is left open.
        QVERIFY2(run.err.startsWith("m3u-dump: cannot read " + path.toUtf8() + ": "), run.err.constData());
    }

    // A parser tool loads the parser's libraries, not the application's.
    void linksNoGuiLibrary()
    {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(M3U_DUMP_PATH)});
        QVERIFY(ldd.waitForFinished(10000));
        const QString linked = QString::fromUtf8(ldd.readAllStandardOutput());
        // Shows that ldd really listed the libraries. With empty output the checks for absent ones
        // below would all pass.
        QVERIFY2(linked.contains(QStringLiteral("libQt6Core")), qPrintable(linked));
        // ldd also lists libraries that come in through others, so an indirect dependency counts
        // too. Names are matched as parts of the text: libGL also finds libGLX.
        for (const char *library : {"libQt6Gui", "libQt6Qml", "libQt6Quick", "libQt6OpenGL", "libQt6Network", "libGL"})
            QVERIFY2(!linked.contains(QLatin1String(library)), qPrintable(QLatin1String(library) + " in\n" + linked));
    }
};

QTEST_GUILESS_MAIN(M3uDumpTest)
#include "tst_catalogue_m3u_dump.moc"
