/*
 * Builds the dark theme in code and loads the fonts it names. darkTheme() fills a ThemeData field
 * by field and makes its text styles through one helper; a TextStyle turns into a QFont only when
 * font() or fontWith() is called. The families are plain names until then, so loadBundledFonts()
 * has to run before text is drawn, or Qt substitutes another font.
 */
#include "ui/shell/theme.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QSet>

namespace telvora {

namespace {

TextStyle style(const char *family, int size, int weight, QRgb color)
{
    // fromRgba keeps the alpha byte, which QColor's QRgb constructor ignores, so a colour given
    // without its leading FF would be fully transparent.
    return TextStyle{QString::fromLatin1(family), size, weight, QColor::fromRgba(color)};
}

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;

} // namespace

QFont TextStyle::font() const
{
    return fontWith(size, weight);
}

QFont TextStyle::fontWith(int pixelSize, int fontWeight) const
{
    // A QFont carries no colour; whoever draws the text applies the style's colour separately.
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(fontWeight));
    return f;
}

ThemeData AppTheme::darkTheme()
{
    ThemeData t;
    t.dark = true;
    t.primary = QColor::fromRgba(accent);
    t.onPrimary = QColor::fromRgba(black);
    t.secondary = QColor::fromRgba(accent);
    t.onSecondary = QColor::fromRgba(black);
    t.error = QColor::fromRgba(0xFFCF6679);
    t.onError = QColor::fromRgba(black);
    t.surface = QColor::fromRgba(0xFF121212);
    t.onSurface = QColor::fromRgba(white);
    t.background = QColor::fromRgba(pageBackground);
    t.onBackground = QColor::fromRgba(white);
    t.scaffoldBackground = QColor::fromRgba(pageBackground);
    t.card = QColor::fromRgba(cardBackground);
    t.grey = QColor::fromRgba(secondaryGrey);
    t.topBarBackground = Qt::transparent;
    t.topBarForeground = QColor::fromRgba(white);
    t.topBarElevation = 0;
    t.topBarCenterTitle = false;
    t.topBarTitle = style("Outfit", 24, 700, white);
    t.headlineLarge = style("Outfit", 32, 700, white);
    t.headlineMedium = style("Outfit", 24, 600, white);
    t.titleMedium = style("Outfit", 18, 500, white);
    t.bodyMedium = style("Roboto", 14, 400, secondaryGrey);
    t.buttonColor = QColor::fromRgba(accent);
    t.buttonRadius = 8;
    t.raisedButtonBackground = QColor::fromRgba(accent);
    t.raisedButtonForeground = QColor::fromRgba(white);
    t.raisedButtonRadius = 8;
    // Only family and weight are set, so the size stays at Qt's default.
    t.raisedButtonFont = QFont(QStringLiteral("Outfit"));
    t.raisedButtonFont.setWeight(QFont::Bold);
    return t;
}

QStringList AppTheme::loadBundledFonts()
{
    QSet<QString> loaded;
    QDirIterator it(QStringLiteral(":/telvora/fonts"), {QStringLiteral("*.ttf")});
    while (it.hasNext()) {
        // A negative id means Qt rejected the file; the loop goes on with the next one.
        const int id = QFontDatabase::addApplicationFont(it.next());
        if (id >= 0)
            for (const QString &family : QFontDatabase::applicationFontFamilies(id))
                loaded.insert(family);
    }
    QStringList missing;
    // Compares the family names reported by the files, not file names. One loaded file is enough
    // for its family to count as present; with no files, all three names are returned.
    for (const char *family : {"Outfit", "Roboto", "Telvora Glyphs"})
        if (!loaded.contains(QString::fromLatin1(family)))
            missing << QString::fromLatin1(family);
    return missing;
}

} // namespace telvora
