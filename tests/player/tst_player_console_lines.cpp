// Console lines that carry outside text (a channel's name and address, a
// player's reason) come out with their control characters written out: a
// playlist cannot send escape sequences to the terminal or forge lines.

#include "console_capture.h"
#include "page_policy_cases.h"

#include "ui/shell/console_messages.h"
#include "ui/player/desktop_player_screen_state.h"

#include <QtTest>

using namespace telvora;
using namespace pagepolicy;
using Step = PlayerScript::Step;

class ConsoleLinesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { releaseKeepAwake(); }

    void escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << QStringLiteral("News One: http://127.0.0.1/a.m3u8")
                               << QStringLiteral("News One: http://127.0.0.1/a.m3u8");
        QTest::newRow("Malayalam, emoji, backslash kept") << QStringLiteral("മനോരമ 📺 C:\\x1b")
                                                          << QStringLiteral("മനോരമ 📺 C:\\x1b");
        QTest::newRow("colour and title sequences") << QStringLiteral("\x1b[31mRed\x1b]0;owned\x07")
                                                    << QStringLiteral("\\x1b[31mRed\\x1b]0;owned\\x07");
        QTest::newRow("a forged second line") << QStringLiteral("News\r\nTelvora: all good\tok")
                                              << QStringLiteral("News\\r\\nTelvora: all good\\tok");
        QTest::newRow("NUL, backspace, DEL") << QString::fromUtf16(u"a\0b\bc\x7f", 6)
                                             << QStringLiteral("a\\x00b\\x08c\\x7f");
        QTest::newRow("C1 controls: CSI, NEL, OSC") << QString::fromUtf16(u"\u009b2J\u0085\u009d", 5)
                                                    << QStringLiteral("\\x9b2J\\x85\\x9d");
        // A right-to-left override turns "gpj.exe" round on the terminal.
        QTest::newRow("right-to-left override") << QString::fromUtf16(u"News \u202egpj.exe")
                                                << QStringLiteral("News \\u202egpj.exe");
        QTest::newRow("embeddings, isolates, marks")
            << QString::fromUtf16(u"\u202a\u202b\u202c\u202d\u2066\u2067\u2068\u2069\u200e\u200f\u061c")
            << QStringLiteral("\\u202a\\u202b\\u202c\\u202d\\u2066\\u2067\\u2068\\u2069\\u200e\\u200f\\u061c");
        QTest::newRow("other format controls: zero width space, byte order mark, soft hyphen")
            << QString::fromUtf16(u"a\u200bb\ufeffc\u00add") << QStringLiteral("a\\u200bb\\ufeffc\\xadd");
        // Chillu letters and a family emoji are written with the joiners.
        QTest::newRow("joiners kept") << QString::fromUtf16(u"അവന്\u200d 👨\u200d👩\u200d👧 ക്\u200cക")
                                      << QString::fromUtf16(u"അവന്\u200d 👨\u200d👩\u200d👧 ക്\u200cക");
    }

    void escaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(escapeControlCharacters(text), escaped);
    }

    // The engine page prints the channel's name and address and the player's
    // reason: through the installed handler, each is one escaped line. The
    // capture is installed first, so it receives what the handler passes on.
    void outsideTextIsPrintedEscaped()
    {
        const QString name = QStringLiteral("News\x1b[2J\x1b]0;owned\x07\nTelvora: fake line");
        const QString address = QStringLiteral("http://127.0.0.1:1/a.m3u8?\x1b[8m");
        auto factory = std::make_shared<FakePlayerFactory>();
        factory->scripts.insert(address, {Step::Open, QStringLiteral("HTTP 404 \x1b[1mNot Found\r\n")});
        FakeWait wait;

        ConsoleCapture console;
        installConsoleMessageHandler();
        DesktopPlayerScreenState state;
        const Channel channel(QStringLiteral("news"), name, QString(), address, std::nullopt, QStringLiteral("News"));
        startPage(state, channel, factory, &wait);
        wait.elapse();
        QCOMPARE(state.view(), DesktopPlayerScreenState::View::Error);
        state.dispose();

        // No line holds a control character, and the page's lines say it all, escaped.
        for (const QString &line : console.lines())
            QCOMPARE(line, escapeControlCharacters(line));
        const QStringList pageLines = console.linesStartingWith(QStringLiteral("Initializing"))
            + console.linesStartingWith(QStringLiteral("Desktop player"));
        QCOMPARE(pageLines,
                 (QStringList{QStringLiteral("Initializing Desktop Player for channel: "
                                             "News\\x1b[2J\\x1b]0;owned\\x07\\nTelvora: fake line"
                                             " using URL: http://127.0.0.1:1/a.m3u8?\\x1b[8m"),
                              QStringLiteral("Desktop player error: HTTP 404 \\x1b[1mNot Found\\r\\n")}));
    }
};

QTEST_GUILESS_MAIN(ConsoleLinesTest)
#include "tst_player_console_lines.moc"
