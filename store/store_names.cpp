/*
 * Turns a site's address and a month's text into file names that stay the same from run to run,
 * which the store needs to find its months again. Both go through SafeName, which escapes bytes,
 * then Shortened, which bounds the length. SiteFolderName first brings the address to one form, so
 * that different spellings of a site share a folder.
 */
#include "store/store_names.h"

#include <cstdint>

#include "common/text.h"

namespace zumie {
namespace {

constexpr std::size_t kLongestName = 100;

// The bytes, with every one that is not safe in a file name on both systems as "_XX".
std::string SafeName(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // "_" is escaped as well ("_5f"), so no two byte strings give the same name before shortening.
    // The path "/A.cgi" becomes "_2f_41.cgi".
    const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
                      (byte == '.' && i + 1 < bytes.size());
    if (kept) {
      name += static_cast<char>(byte);
    } else {
      name += '_';
      name += kHex[byte >> 4];
      name += kHex[byte & 0xF];
    }
  }
  return name;
}

// FNV-1a, 64 bits: tells apart two long names that begin alike.
std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string Shortened(std::string name) {
  if (name.size() <= kLongestName) return name;
  static constexpr char kHex[] = "0123456789abcdef";
  const std::uint64_t hash = Hash(name);
  // 83 characters, the dash and 16 hexadecimal digits make 100. The hash was taken before this
  // cut; taken after, it could not tell apart names that differ only at the end.
  name.resize(kLongestName - 17);
  name += '-';
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xF];
  return name;
}

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::string SiteFolderName(std::string_view cgiAddress) {
  const std::size_t schemeEnd = cgiAddress.find("://");
  const std::string scheme = schemeEnd == std::string_view::npos
                                 ? std::string()
                                 : Lowercase(cgiAddress.substr(0, schemeEnd));
  std::string_view rest =
      schemeEnd == std::string_view::npos ? cgiAddress : cgiAddress.substr(schemeEnd + 3);
  // Cut first, so that a "/" or "@" in the query is not taken for the path's start or the user's
  // end.
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::size_t pathStart = rest.find('/');
  std::string_view authority = rest.substr(0, pathStart);
  const std::string_view path =
      pathStart == std::string_view::npos ? std::string_view("/") : rest.substr(pathStart);
  // The user and password stand before the last "@".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  // A port follows the last ":" that is not inside an IPv6 address's brackets.
  const std::size_t colon = authority.rfind(':');
  // In "[::1]" a "]" follows the last colon, so there is no port; in "[::1]:8080" none does, and
  // the port is 8080.
  const bool hasPort =
      colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
  const std::string host = Lowercase(hasPort ? authority.substr(0, colon) : authority);
  std::string port = hasPort ? std::string(authority.substr(colon + 1)) : std::string();
  if (port.empty()) port = scheme == "https" ? "443" : "80";
  return Shortened(SafeName(scheme + "://" + host + ":" + port + std::string(path)));
}

std::string MonthFileName(std::u32string_view monthText) {
  Text digits;
  for (const char32_t c : monthText) {
    // "2005/12" gives "200512.month". The text "200512" would give the same name; MonthStore::Read
    // tells the two apart.
    if (c != U'/') digits += c;
  }
  return Shortened(SafeName(ToUtf8(digits))) + ".month";
}

}  // namespace zumie
