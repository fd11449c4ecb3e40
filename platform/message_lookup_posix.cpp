#include <libintl.h>

#include <filesystem>
#include <system_error>

#include "platform/program_directory.h"
#include "platform/translation.h"

namespace zumie {
namespace {

// The catalogues lie in share/locale beside the program's folder, as for an installed program
// (/usr/bin and /usr/share/locale); the build puts them there too. The translations come as
// UTF-8 whatever the locale's character set, as the text type wants them.
bool BindCatalogue() {
  try {
    const std::filesystem::path folder = ProgramDirectory().parent_path() / "share" / "locale";
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
      bindtextdomain(kMessageDomain, folder.c_str());
  } catch (const std::system_error&) {
    // Without the program's folder, gettext looks in the system's folder of catalogues.
  }
  bind_textdomain_codeset(kMessageDomain, "UTF-8");
  return true;
}

}  // namespace

const char* LookUpMessage(const char* message) {
  static const bool bound = BindCatalogue();
  static_cast<void>(bound);
  return dgettext(kMessageDomain, message);
}

}  // namespace zumie
