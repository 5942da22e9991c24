// Qt's own texts (the buttons and labels of its dialogs, the context menus of edit fields) in the
// language the programs speak: Qt's catalogue "qtbase_<language>" from Qt's translations folder
// (Debian ships it in qt6-translations-l10n).
#pragma once

#include <QString>

// Installs Qt's catalogue for `language` ("ja", "en"), replacing one loaded before. False when
// there is no catalogue for it; Qt's texts then stay its built-in English ones.
bool LoadQtCatalogue(const QString& language);
