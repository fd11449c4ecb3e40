#include <windows.h>

#include <string>

#include "platform/japanese_catalogue.h"
#include "platform/mo_catalogue.h"
#include "platform/translation.h"

namespace zumie {
namespace {

// The Japanese catalogue when the user's interface language is Japanese, otherwise none.
MoCatalogue UserCatalogue() {
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_JAPANESE) return {};
  return MoCatalogue(JapaneseCatalogue());
}

}  // namespace

const char* LookUpMessage(const char* message) {
  static const MoCatalogue catalogue = UserCatalogue();
  const std::string_view found = catalogue.Find(message);
  // Each translation in the catalogue is followed by a NUL, as .mo files keep them.
  return found.empty() ? message : found.data();
}

}  // namespace zumie
