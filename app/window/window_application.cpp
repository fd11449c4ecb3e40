#include "app/window/window_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "common/text.h"
#include "platform/translation.h"

namespace zumie {
namespace {

// What Qt says while the application is made, held back until it is known whether Qt found a
// display. The handler is a plain function, so the list lives here; only the start writes it.
QStringList& HeldMessages() {
  static QStringList held;
  return held;
}

// Writes what was held back to standard error, as Qt's own handler would have, and forgets it.
void WriteHeldMessages() {
  for (const QString& held : HeldMessages()) {
    std::fputs((held + QStringLiteral("\n")).toLocal8Bit().constData(), stderr);
  }
  HeldMessages().clear();
}

// Whether Qt's start failed for want of a display: none is named, or the one named did not
// answer. A platform plugin that is missing or broken is another fault, which Qt's words tell.
bool NoDisplayAnswered() {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return true;
  }
  for (const QString& held : HeldMessages()) {
    if (held.contains(QStringLiteral("could not connect to display")) ||
        held.contains(QStringLiteral("wl_display"))) {
      return true;
    }
  }
  return false;
}

void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && message.contains(QStringLiteral("platform plugin")) &&
      NoDisplayAnswered()) {
    const QString line = QString::fromStdString(ToUtf8(
        Tr("zumie-comment: no display to open the window on (DISPLAY and WAYLAND_DISPLAY name "
           "none that answers); run it on a desktop, or on a virtual display: xvfb-run "
           "zumie-comment")));
    std::fputs((line + QStringLiteral("\n")).toLocal8Bit().constData(), stderr);
    std::_Exit(1);
  }
  HeldMessages() << qFormatLogMessage(type, context, message);
  if (type == QtFatalMsg) WriteHeldMessages();
}

}  // namespace

std::unique_ptr<QApplication> MakeWindowApplication(int& argc, char* argv[]) {
  const QtMessageHandler previous = qInstallMessageHandler(HoldWhileStarting);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  WriteHeldMessages();
  return application;
}

void InstallQtTranslations(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace zumie
