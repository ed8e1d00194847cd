/*
 * Describes the look of the interface as plain values shared by C++ and QML. AppTheme is the entry
 * point: its darkTheme property hands out a ThemeData, which holds colours, sizes and nested
 * TextStyle values, and a style's font is computed when read. The properties are CONSTANT, so QML
 * bindings are not told of later changes. C++ code calls the static functions without an AppTheme
 * object, as prepareUiBinding() does.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

namespace telvora {

// One text style: family, pixel size, weight and colour.
struct TextStyle {
    // A gadget is copied by value and has no signals or parent, so a copy held elsewhere does not
    // follow the original.
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QString family MEMBER family CONSTANT)
    Q_PROPERTY(int size MEMBER size CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QFont font READ font CONSTANT)
public:
    QString family;
    // In pixels, not points. A default-constructed style has this size and weight but an empty
    // family and an invalid colour.
    int size = 14;
    int weight = 400;
    QColor color;

    QFont font() const;
    // The same style with another size and weight, as the channel card's name uses.
    Q_INVOKABLE QFont fontWith(int pixelSize, int fontWeight) const;
    // Compares member by member, so two styles that differ only in colour are unequal although
    // their fonts are equal.
    bool operator==(const TextStyle &) const = default;
};

// The application's one theme: dark, red accent, Outfit headings, Roboto body text.
struct ThemeData {
    // The nested styles are declared as telvora::TextStyle because moc records type names as text
    // and needs them fully qualified.
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)
    Q_PROPERTY(QColor scaffoldBackground MEMBER scaffoldBackground CONSTANT)
    Q_PROPERTY(QColor card MEMBER card CONSTANT)
    Q_PROPERTY(QColor grey MEMBER grey CONSTANT)
    Q_PROPERTY(QColor topBarBackground MEMBER topBarBackground CONSTANT)
    Q_PROPERTY(QColor topBarForeground MEMBER topBarForeground CONSTANT)
    Q_PROPERTY(int topBarElevation MEMBER topBarElevation CONSTANT)
    Q_PROPERTY(bool topBarCenterTitle MEMBER topBarCenterTitle CONSTANT)
    Q_PROPERTY(telvora::TextStyle topBarTitle MEMBER topBarTitle CONSTANT)
    Q_PROPERTY(telvora::TextStyle headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(telvora::TextStyle headlineMedium MEMBER headlineMedium CONSTANT)
    Q_PROPERTY(telvora::TextStyle titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(telvora::TextStyle bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(QColor buttonColor MEMBER buttonColor CONSTANT)
    Q_PROPERTY(int buttonRadius MEMBER buttonRadius CONSTANT)
    Q_PROPERTY(QColor raisedButtonBackground MEMBER raisedButtonBackground CONSTANT)
    Q_PROPERTY(QColor raisedButtonForeground MEMBER raisedButtonForeground CONSTANT)
    Q_PROPERTY(int raisedButtonRadius MEMBER raisedButtonRadius CONSTANT)
    Q_PROPERTY(QFont raisedButtonFont MEMBER raisedButtonFont CONSTANT)
public:
    bool dark = true;
    // Default-constructed colours are invalid. A colour added to this struct also needs its
    // Q_PROPERTY to be visible in QML and an assignment in darkTheme(); the compiler reports
    // neither omission.
    QColor primary, onPrimary, secondary, onSecondary, error, onError;
    QColor surface, onSurface, background, onBackground, scaffoldBackground;
    QColor card, grey;
    QColor topBarBackground, topBarForeground;
    int topBarElevation = 0;
    bool topBarCenterTitle = false;
    TextStyle topBarTitle, headlineLarge, headlineMedium, titleMedium, bodyMedium;
    QColor buttonColor;
    int buttonRadius = 8;
    QColor raisedButtonBackground, raisedButtonForeground;
    int raisedButtonRadius = 8;
    // A plain QFont rather than a TextStyle, so it brings no colour with it.
    QFont raisedButtonFont;

    bool operator==(const ThemeData &) const = default;
};

// Holds no state of its own: the QML engine creates the singleton, and reading darkTheme builds
// the whole ThemeData again.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(telvora::ThemeData darkTheme READ darkTheme CONSTANT)
public:
    using QObject::QObject;

    // Laid out as 0xAARRGGBB: FF is opaque, then E5, 09 and 14 give red 229, green 9 and blue 20.
    // prepareUiBinding() passes it to the Material style as "#e50914".
    static constexpr QRgb accent = 0xFFE50914;
    static constexpr QRgb pageBackground = 0xFF0F0F0F;
    static constexpr QRgb cardBackground = 0xFF1E1E1E;
    static constexpr QRgb secondaryGrey = 0xFF9E9E9E;

    // A new theme on every call.
    static ThemeData darkTheme();

    // Loads the bundled Outfit and Roboto files into the application's font database.
    // Returns the family names that could not be loaded (empty on success).
    static QStringList loadBundledFonts();
};

} // namespace telvora
