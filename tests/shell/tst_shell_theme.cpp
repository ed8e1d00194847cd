/*
 * Pins the values of the dark theme and checks that the fonts it names can be had. Two data tables
 * feed the colour and text style tests row by row, each row pairing a value from
 * AppTheme::darkTheme() with a literal, so an intended change to the theme has to be made here
 * too. The other tests cover the bar and button settings, equality between calls, and the fonts
 * that are really picked once the bundled ones are loaded.
 */
#include "ui/shell/theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>
#include <type_traits>

using telvora::AppTheme;
using telvora::TextStyle;

class ThemeTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs colours() once for each row here, pairing the two functions by the _data
    // suffix. The expected values read 0xAARRGGBB: 0xFFE50914 is opaque (FF) with red 229, green 9
    // and blue 20, and the top bar's 0x00000000 is fully transparent.
    void colours_data()
    {
        QTest::addColumn<QColor>("actual");
        QTest::addColumn<QRgb>("expected");
        const auto t = AppTheme::darkTheme();
        QTest::newRow("primary") << t.primary << QRgb(0xFFE50914);
        QTest::newRow("onPrimary") << t.onPrimary << QRgb(0xFF000000);
        QTest::newRow("secondary") << t.secondary << QRgb(0xFFE50914);
        QTest::newRow("onSecondary") << t.onSecondary << QRgb(0xFF000000);
        QTest::newRow("error") << t.error << QRgb(0xFFCF6679);
        QTest::newRow("onError") << t.onError << QRgb(0xFF000000);
        QTest::newRow("surface") << t.surface << QRgb(0xFF121212);
        QTest::newRow("onSurface") << t.onSurface << QRgb(0xFFFFFFFF);
        QTest::newRow("background") << t.background << QRgb(0xFF0F0F0F);
        QTest::newRow("onBackground") << t.onBackground << QRgb(0xFFFFFFFF);
        QTest::newRow("scaffold") << t.scaffoldBackground << QRgb(0xFF0F0F0F);
        QTest::newRow("top bar") << t.topBarBackground << QRgb(0x00000000);
        QTest::newRow("top bar icons") << t.topBarForeground << QRgb(0xFFFFFFFF);
        QTest::newRow("button") << t.buttonColor << QRgb(0xFFE50914);
        QTest::newRow("raised background") << t.raisedButtonBackground << QRgb(0xFFE50914);
        QTest::newRow("raised foreground") << t.raisedButtonForeground << QRgb(0xFFFFFFFF);
    }
    void colours()
    {
        QFETCH(QColor, actual);
        QFETCH(QRgb, expected);
        // rgba() keeps the alpha channel. With rgb(), which reports every colour as opaque, the
        // transparent top bar would come out as 0xFF000000 and its row would fail.
        QCOMPARE(actual.rgba(), expected);
    }

    void textStyles_data()
    {
        QTest::addColumn<TextStyle>("style");
        // The family literals in the rows are char arrays; Qt Test stores them as QString, which
        // is the type that QFETCH must name.
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QRgb>("colour");
        const auto t = AppTheme::darkTheme();
        QTest::newRow("top bar title") << t.topBarTitle << "Outfit" << 24 << 700 << QRgb(0xFFFFFFFF);
        QTest::newRow("headline large") << t.headlineLarge << "Outfit" << 32 << 700 << QRgb(0xFFFFFFFF);
        QTest::newRow("headline medium") << t.headlineMedium << "Outfit" << 24 << 600 << QRgb(0xFFFFFFFF);
        QTest::newRow("title medium") << t.titleMedium << "Outfit" << 18 << 500 << QRgb(0xFFFFFFFF);
        QTest::newRow("body medium") << t.bodyMedium << "Roboto" << 14 << 400 << QRgb(0xFF9E9E9E);
    }
    void textStyles()
    {
        QFETCH(TextStyle, style);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(QRgb, colour);
        QCOMPARE(style.family, family);
        QCOMPARE(style.size, size);
        QCOMPARE(style.weight, weight);
        QCOMPARE(style.color.rgba(), colour);
        // The fields alone do not prove the style usable, so the QFont built from them is checked
        // as well. A font sized in points would report a pixelSize() of -1 and fail here.
        const QFont font = style.font();
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pixelSize(), size);
        QCOMPARE(int(font.weight()), weight);
    }

    void topBarAndButtonsSettings()
    {
        const auto t = AppTheme::darkTheme();
        QVERIFY(t.dark);
        QCOMPARE(t.topBarElevation, 0);
        QVERIFY(!t.topBarCenterTitle);
        QCOMPARE(t.buttonRadius, 8);
        QCOMPARE(t.raisedButtonRadius, 8);
        QCOMPARE(t.raisedButtonFont.family(), QStringLiteral("Outfit"));
        QCOMPARE(t.raisedButtonFont.weight(), QFont::Bold);
    }

    void everyCallBuildsAnEqualNewTheme()
    {
        // A value, not a reference to a shared theme: a caller that changes
        // its copy changes no one else's.
        static_assert(std::is_same_v<decltype(AppTheme::darkTheme()), telvora::ThemeData>);
        const telvora::ThemeData first = AppTheme::darkTheme();
        QVERIFY(first == AppTheme::darkTheme());
        telvora::ThemeData changed = first;
        // Any colour other than the theme's own primary, 0xFFE50914, would do for this step.
        changed.primary = Qt::blue;
        QVERIFY(!(changed == first)); // equality sees every field, so the check above means something
    }

    // The bundled files must give the exact families and weights the styles ask for,
    // otherwise the text engine silently substitutes another font.
    void bundledFontsServeEveryStyle()
    {
        // Loading comes first, because the family checks below look for fonts that this call
        // registers. The list it returns has to be empty.
        QVERIFY2(AppTheme::loadBundledFonts().isEmpty(), "a bundled font is missing from the resources");
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(QStringLiteral("Outfit")));
        QVERIFY(families.contains(QStringLiteral("Roboto")));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Telvora Glyphs"))).family(), QStringLiteral("Telvora Glyphs"));
        // These are the weights the Outfit styles use in textStyles_data(): 500 for the medium
        // title, 600 for the medium headline, 700 for the large headline and the top bar title.
        for (int weight : {500, 600, 700}) {
            QFont font(QStringLiteral("Outfit"));
            font.setWeight(QFont::Weight(weight));
            // QFontInfo describes the font that was matched, whereas QFont would only repeat the
            // family and weight asked of it and so hide a substitution.
            const QFontInfo info(font);
            QCOMPARE(info.family(), QStringLiteral("Outfit"));
            QCOMPARE(int(info.weight()), weight);
        }
        QFont roboto(QStringLiteral("Roboto"));
        QCOMPARE(QFontInfo(roboto).family(), QStringLiteral("Roboto"));
    }

    // Channel names are Malayalam as often as not; the system must have a font
    // for the script, or names show as boxes.
    void malayalamNamesHaveAFont()
    {
        // The result depends on the fonts of the machine running the test.
        QVERIFY(!QFontDatabase::families(QFontDatabase::Malayalam).isEmpty());
    }
};

// Creates the application object before any test runs; QFontDatabase needs one.
QTEST_MAIN(ThemeTest)
#include "tst_shell_theme.moc"
