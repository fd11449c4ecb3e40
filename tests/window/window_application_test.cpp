/*
 * Checks that Qt's standard texts change with the default locale. For a Japanese and an English
 * locale in turn, the test sets the default, installs translators on the running application,
 * compares the looked-up texts and takes the translators out again.
 */
#include "app/window/window_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace zumie {
namespace {

// Qt's own texts: the buttons of the message boxes and of the file dialog.
QStringList QtsOwnTexts() {
  // translate() returns the source text when no translator knows the context and text, so the
  // English case expects these very strings.
  return {QCoreApplication::translate("QPlatformTheme", "&Yes"),
          QCoreApplication::translate("QPlatformTheme", "&No"),
          QCoreApplication::translate("QPlatformTheme", "Save"),
          QCoreApplication::translate("QPlatformTheme", "Cancel"),
          QCoreApplication::translate("QFileDialog", "File &name:")};
}

TEST(QtTranslationsTest, QtsOwnTextsFollowTheUsersLanguage) {
  const QLocale before;
  struct Case {
    QLocale locale;
    QStringList texts;
  } cases[] = {
      {QLocale(QLocale::Japanese, QLocale::Japan),
       {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"), QStringLiteral("保存"),
        QStringLiteral("キャンセル"), QStringLiteral("ファイル名(&N):")}},
      {QLocale(QLocale::English, QLocale::UnitedStates),
       {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Save"),
        QStringLiteral("Cancel"), QStringLiteral("File &name:")}},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    InstallQtTranslations(*QCoreApplication::instance());
    // EXPECT, not ASSERT: a mismatch must still reach the clean-up below.
    EXPECT_EQ(QtsOwnTexts(), c.texts) << c.locale.name().toStdString();
    // A Japanese translator left installed could still answer in the English case.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace zumie
