// Qt's own texts (the standard buttons of its boxes, the print and file
// dialogs) in the program's language, Spanish (Argentina), whatever the
// host's LANG: the program never depends on it.
#pragma once

namespace ui {

// Loads Qt's Spanish translations into the running application and makes
// Spanish (Argentina) Qt's default locale. False when the translations are
// not installed (Debian's qt6-translations-l10n); the texts then stay English.
bool installSpanishTranslations();

} // namespace ui
