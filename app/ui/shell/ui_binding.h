#pragma once

namespace telvora {

// Application-wide settings that must be in place before the first QML engine:
// the locale, the bundled fonts, the base font and the Material style with the
// theme's colours as its defaults. Once per process.
void prepareUiBinding();

} // namespace telvora
