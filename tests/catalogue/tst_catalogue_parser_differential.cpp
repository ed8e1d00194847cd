// The single-pass parser against the literal, regex-based reading of the rules
// (m3u_reference.h) on random texts.

#include "m3u_reference.h"
#include "random_playlist.h"
#include "catalogue/services/m3u_parser.h"

#include <QTest>

using namespace telvora;

namespace {

// Takes over the five fields that are compared with the reference; stream options stay outside
// this test.
QList<reference::Entry> entriesOf(const QList<Channel> &channels)
{
    QList<reference::Entry> entries;
    for (const Channel &channel : channels)
        entries.append({channel.id().toString(), channel.name().toString(), channel.logoUrl().toString(),
                        channel.streamUrl().toString(), channel.category().toString()});
    return entries;
}

// Brings the attributes into the reference's list type by position, so that the comparison covers
// their order too.
reference::Attributes attributesOf(const QString &line)
{
    M3uAttributes attributes;
    m3u::collectAttributes(line, attributes);
    reference::Attributes result;
    for (qsizetype i = 0; i < attributes.size(); ++i)
        result.append({attributes.at(i).first.toString(), attributes.at(i).second.toString()});
    return result;
}

// Text for a failure message; the brackets show blanks at the ends of an entry. Passing five
// strings to one arg call fills the markers in a single pass, so a %1 inside a name is not
// expanded.
QString describe(const QList<reference::Entry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << QStringLiteral("[%1|%2|%3|%4|%5]").arg(e.id, e.name, e.logoUrl, e.streamUrl, e.category);
    return out.join(u'\n');
}

quint32 seed()
{
    bool ok = false;
    // An unset or non-numeric variable leaves ok false and selects the fixed default, so ordinary
    // runs repeat the same texts.
    const quint32 fromEnvironment = qEnvironmentVariableIntValue("TELVORA_TEST_SEED", &ok);
    return ok ? fromEnvironment : 20260611u;
}

} // namespace

class ParserDifferentialTest : public QObject {
    Q_OBJECT

private slots:
    void parserMatchesReference_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("piece soup") << 0;
        QTest::newRow("damaged playlists") << 1;
    }

    void parserMatchesReference()
    {
        QFETCH(int, kind);
        // Adding the kind gives the two rows different sequences. The rounds share one generator,
        // so reaching a failing round again takes the same seed and the rounds before it.
        QRandomGenerator random(seed() + kind);
        for (int round = 0; round < 3000; ++round) {
            const QString text = kind == 0 ? random_playlist::soup(random, 40) : random_playlist::playlist(random, 6);
            const QList<reference::Entry> expected = reference::parse(text);
            const QList<reference::Entry> actual = entriesOf(m3u::parseM3u(text));
            if (actual != expected) {
                // Prints the seed without the kind, which is the value to put in the environment
                // variable. Percent-encoding makes control characters visible and leaves the
                // listed punctuation readable.
                qWarning().noquote() << "seed" << seed() << "round" << round << "input:" << text.toUtf8().toPercentEncoding(" #=\",:/-");
                QCOMPARE(describe(actual), describe(expected));
            }
        }
    }

    // Every line's attributes, in order, not only the three that channels keep.
    void attributesMatchPattern()
    {
        QRandomGenerator random(seed() + 7);
        for (int round = 0; round < 20000; ++round) {
            QString line = random_playlist::soup(random, 24);
            // collectAttributes is given a single line, and both CR and LF end a line in a
            // playlist.
            line.remove(u'\n').remove(u'\r');
            const reference::Attributes expected = reference::attributes(line);
            const reference::Attributes actual = attributesOf(line);
            if (actual != expected) {
                qWarning().noquote() << "seed" << seed() << "line:" << line;
                QCOMPARE(actual, expected);
            }
        }
    }
};

QTEST_GUILESS_MAIN(ParserDifferentialTest)
#include "tst_catalogue_parser_differential.moc"
