#pragma once

#include <QLocale>

class QTranslator;

// Qt's own texts in `locale`'s language: what the boxes' context menus say and the names of
// their shortcuts ("Strg+V"), from the catalogues of Qt's that are installed. The program's
// own texts stay as they are. Installs the translator on the application, which owns it, and
// returns it; nothing where no catalogue for the language is installed.
QTranslator* TranslateQtTexts(const QLocale& locale);
