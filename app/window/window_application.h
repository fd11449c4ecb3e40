#pragma once

#include <QApplication>
#include <memory>

namespace zumie {

// Makes the window's application. Where Qt finds no display to open the window on, it says so in
// one line in the user's language and ends the program with status 1, in place of Qt's abort and
// its advice to reinstall; Qt's other messages of the start then go to standard error as before.
std::unique_ptr<QApplication> MakeWindowApplication(int& argc, char* argv[]);

// Qt's own texts (the file dialog's, the buttons of the message boxes) in the user's language,
// from Qt's translations (Debian's qt6-translations-l10n); Qt's English where they are missing.
void InstallQtTranslations(QCoreApplication& application);

}  // namespace zumie
