// tools/m3u-dump: a playlist file in, the parser's channels out as JSON Lines.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

Run dump(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral(M3U_DUMP_PATH), {path});
    if (!process.waitForFinished(10000))
        return {-1, {}, {}};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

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
        const QByteArray playlist =
            "#EXTM3U\r\n"
            "#EXTINF:-1 tvg-id=\"Asianet.in\" tvg-logo=\"http://l/a.png\" group-title=\"Movies\",\xe0\xb4\xae \"Q\" \\ TV\r\n"
            "http://s/a.m3u8\r\n"
            "#EXTINF:-1,Safari TV\n#EXTVLCOPT:x\nhttp://dropped\n"
            "#EXTINF:-1 group-title=\"\",Caf\xe9\nhttp://s/b\n";
        const Run run = dump(writeFile(dir, playlist));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QList<QByteArray> lines = run.out.split('\n');
        QCOMPARE(lines.size(), 3); // two objects and the final line end
        QCOMPARE(lines[0], QByteArray("{\"id\":\"Asianet.in\",\"name\":\"\xe0\xb4\xae \\\"Q\\\" \\\\ TV\","
                                      "\"logoUrl\":\"http://l/a.png\",\"streamUrl\":\"http://s/a.m3u8\",\"category\":\"Movies\"}"));
        // Bytes that are not UTF-8 come out as the replacement character.
        const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
        QCOMPARE(second.keys().size(), 5);
        QCOMPARE(second.value("name").toString(), QStringLiteral("Caf\ufffd"));
        QCOMPARE(second.value("id").toString(), QStringLiteral("caf\ufffd"));
        QCOMPARE(second.value("category").toString(), QString());
        QCOMPARE(lines[2], QByteArray());
    }

    void emptyFilePrintsNothing()
    {
        QTemporaryDir dir;
        const Run run = dump(writeFile(dir, {}));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/telvora/playlist.m3u");
        QTest::newRow("directory") << QDir::tempPath();
    }

    void unreadableFile()
    {
        QFETCH(QString, path);
        const Run run = dump(path);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.startsWith("m3u-dump: cannot read " + path.toUtf8() + ": "), run.err.constData());
    }
};

QTEST_GUILESS_MAIN(M3uDumpTest)
#include "tst_catalogue_m3u_dump.moc"
