#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zumie {

// A user and password that a netrc file gives for a host.
struct NetrcLogin {
  std::string user;
  std::string password;
};

// The login for the host in the text of a netrc file, read as curl reads it: tokens between
// white space, a token in double quotes with \", \\, \n, \r and \t; "machine NAME" (the host's
// name, in any case) or "default" starts an entry, "login" and "password" fill it, "account" is
// skipped, "macdef" skips its lines up to an empty one. The first entry for the host (a "default"
// entry for any host) gives it; with a user, the first such entry whose login is that user or
// that names none. Nothing when no entry answers.
std::optional<NetrcLogin> NetrcLoginFor(std::string_view fileText, std::string_view host,
                                        std::string_view user = {});

}  // namespace zumie
