/*
 * Finds the login for a host in the text of a netrc file. Tokens cuts the text into words, Entries
 * gathers them into machine and default entries in file order, and NetrcLoginFor returns the first
 * that fits. Order matters: a default entry ahead of a machine entry can win over it.
 */
#include "retrieval/netrc.h"

#include <vector>

namespace zumie {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool SameHost(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Reads the file's tokens one after the other.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  // The next token, or nothing at the end of the text.
  std::optional<std::string> Next() {
    for (;;) {
      while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
      if (at_ == text_.size()) return std::nullopt;
      // A token that starts with "#" starts a comment, to the line's end.
      if (text_[at_] != '#') break;
      SkipLine();
    }
    std::string token;
    if (text_[at_] != '"') {
      while (at_ < text_.size() && !IsBlank(text_[at_])) token += text_[at_++];
      return token;
    }
    for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
      // An escaped quote is consumed here, so it does not end the token; a character with no
      // special meaning stands for itself.
      if (text_[at_] == '\\' && at_ + 1 < text_.size()) {
        const char escaped = text_[++at_];
        token += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
        continue;
      }
      token += text_[at_];
    }
    // Steps over the closing quote; when it is missing, the token has run to the end of the text.
    if (at_ < text_.size()) ++at_;
    return token;
  }

  // Skips a macro's definition: the rest of its line, then every line up to an empty one.
  void SkipMacro() {
    // The empty line itself is left for Next to pass over as white space.
    SkipLine();
    while (at_ < text_.size() && text_[at_] != '\n' && text_.substr(at_, 2) != "\r\n") SkipLine();
  }

 private:
  void SkipLine() {
    const std::size_t end = text_.find('\n', at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

struct Entry {
  // Empty for the default entry.
  std::optional<std::string> machine;
  std::string login;
  std::string password;
};

std::vector<Entry> Entries(std::string_view fileText) {
  std::vector<Entry> entries;
  Tokens tokens(fileText);
  while (const std::optional<std::string> token = tokens.Next()) {
    if (*token == "machine") {
      entries.push_back({tokens.Next().value_or(""), {}, {}});
    } else if (*token == "default") {
      entries.push_back({std::nullopt, {}, {}});
    } else if (*token == "macdef") {
      tokens.SkipMacro();
    } else if (*token == "login" || *token == "password" || *token == "account") {
      // The value is taken even when it is then dropped; otherwise an account called login would
      // be read as a keyword.
      const std::string value = tokens.Next().value_or("");
      if (entries.empty() || *token == "account") continue;
      (*token == "login" ? entries.back().login : entries.back().password) = value;
    }
  }
  return entries;
}

}  // namespace

std::optional<NetrcLogin> NetrcLoginFor(std::string_view fileText, std::string_view host,
                                        std::string_view user) {
  for (const Entry& entry : Entries(fileText)) {
    if (entry.machine && !SameHost(*entry.machine, host)) continue;
    // Asked for anna, an entry with login ben is passed over, but one with no login fits and lends
    // its password.
    if (!user.empty() && !entry.login.empty() && entry.login != user) continue;
    if (user.empty() && entry.login.empty()) continue;
    // The password may be empty, when the entry gives none; later entries are not tried.
    return NetrcLogin{user.empty() ? entry.login : std::string(user), entry.password};
  }
  return std::nullopt;
}

}  // namespace zumie
