#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QStandardPaths>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/controller/window_options.h"
#include "app/form/web_addresses.h"
#include "app/window/form1.h"
#include "app/window/interrupt_watch.h"
#include "app/window/window_application.h"
#include "export/output_file.h"
#include "platform/interrupt_signals.h"
#include "platform/program_directory.h"
#include "platform/steady_tick_clock.h"
#include "retrieval/http_downloader.h"
#include "store/month_store.h"
#include "tally/commenter_table.h"

namespace {

// Reads the options, and answers --help, --version and a bad option, before the window's
// application is made: that one needs a display, and these need none. Returns the diary CGI's
// address that the window starts with.
QString ReadCgiOption(int argc, char* argv[]) {
  QCoreApplication reader(argc, argv);
  // The help and a bad option's message in the user's language: ours from the catalogue, Qt's
  // from its translations.
  zumie::InstallQtTranslations(reader);
  const auto said = [](const zumie::Text& text) { return QString::fromStdU32String(text); };
  QCoreApplication::setApplicationName(QStringLiteral("zumie-comment"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZUMIE_VERSION));
  const zumie::WindowOptionWords words = zumie::ReadWindowOptionWords();
  QCommandLineParser parser;
  parser.setApplicationDescription(said(words.description));
  // Options of our own words rather than Qt's, which its translations leave in English.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, said(words.help));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   said(words.version));
  parser.addOption(help);
  parser.addOption(version);
  const QCommandLineOption cgi(QStringLiteral("cgi"), said(words.cgi), QStringLiteral("URL"),
                               QString::fromLatin1(zumie::kDefaultCgiAddress));
  parser.addOption(cgi);
  parser.process(reader);
  if (parser.isSet(help)) parser.showHelp(0);
  if (parser.isSet(version)) parser.showVersion();
  return parser.value(cgi);
}

}  // namespace

int main(int argc, char* argv[]) {
  const QString cgiAddress = ReadCgiOption(argc, argv);
  const std::unique_ptr<QApplication> app = zumie::MakeWindowApplication(argc, argv);
  zumie::InstallQtTranslations(*app);
  QApplication::setApplicationName(QStringLiteral("zumie-comment"));
  QApplication::setApplicationVersion(QStringLiteral(ZUMIE_VERSION));
  // The installed desktop entry and icon theme give the window its name and icon in the desktop.
  QGuiApplication::setDesktopFileName(QStringLiteral(ZUMIE_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ZUMIE_APP_ID)));

  // SIGINT and SIGTERM stop the download under way and close the window, as a click on the close
  // button does.
  zumie::CatchInterruptSignals();
  zumie::CommenterTable table;
  zumie::SteadyTickClock clock;
  // The download asks the window whether it was closed, running its events meanwhile, so that the
  // window answers while the server is slow and a close stops the download; so does a signal.
  zumie::Form1* window = nullptr;
  zumie::HttpDownloader downloader({}, [&window] {
    return zumie::CaughtInterruptSignal() != 0 ||
           (window != nullptr && window->Controller().PumpAndCheckClosing());
  });

  zumie::ReplacingFileOpener files;
  // In the file system's encoding, as the user's folder names are stored; empty when unknown.
  const std::filesystem::path documents(
      QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
          .toStdString());
  const std::filesystem::path home(QFile::encodeName(QDir::homePath()).toStdString());
  // Without a cache folder the window fetches every month whole.
  std::optional<zumie::MonthStore> store = zumie::UserMonthStore(files);
  const zumie::FrontEndServices services{clock, downloader, files, store ? &*store : nullptr};
  const zumie::Folders folders{zumie::ProgramDirectory(), documents, home};

  zumie::Form1 form(table, services, folders, cgiAddress);
  window = &form;
  zumie::CloseOnInterruptSignal(form);
  form.show();
  return QApplication::exec();
}
