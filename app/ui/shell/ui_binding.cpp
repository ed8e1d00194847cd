#include "ui/shell/ui_binding.h"

#include "ui/shell/theme.h"
#include "ui/shell/ui_log.h"

#include <QDebug>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickStyle>

namespace telvora {

void prepareUiBinding()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList missingFonts = AppTheme::loadBundledFonts();
    if (!missingFonts.isEmpty())
        qCWarning(lcUi).noquote() << QStringLiteral("Fonts not available: ") + missingFonts.join(QStringLiteral(", "));

    // Text without a style of its own is the theme's body text: Roboto 14, grey.
    const ThemeData theme = AppTheme::darkTheme();
    QFont base = theme.bodyMedium.font();
    QGuiApplication::setFont(base);

    // The Material style reads its defaults once, when it is first used; give it
    // the theme's colours so that every control, popups included, starts from them.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Dark");
    qputenv("QT_QUICK_CONTROLS_MATERIAL_ACCENT", theme.primary.name(QColor::HexRgb).toLatin1());
    qputenv("QT_QUICK_CONTROLS_MATERIAL_PRIMARY", theme.primary.name(QColor::HexRgb).toLatin1());
    qputenv("QT_QUICK_CONTROLS_MATERIAL_BACKGROUND", theme.scaffoldBackground.name(QColor::HexRgb).toLatin1());
    qputenv("QT_QUICK_CONTROLS_MATERIAL_FOREGROUND", theme.bodyMedium.color.name(QColor::HexRgb).toLatin1());
}

} // namespace telvora
