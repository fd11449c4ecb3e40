#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace zumie {

// One person of the alias file: the name shown, then the other names they write under.
struct AliasGroup {
  // The shown name first, then the others in the order the line gives them.
  std::vector<Text> names;
  // The line of the file, from 1.
  int line = 0;
};

// A line of the alias file that cannot be read; the file then merges nothing.
class AliasFileError : public std::runtime_error {
 public:
  enum class Kind { NoEquals, EmptyName, NameInTwoGroups, BadQuotes, NotUtf8 };

  AliasFileError(Kind kind, int line, Text lineText, Text name = {}, int otherLine = 0);

  Kind kind() const { return kind_; }
  // The line's number, from 1, and its text, cut to its first kMaxQuoted characters.
  int line() const { return line_; }
  const Text& lineText() const { return lineText_; }
  // For NameInTwoGroups: the name, cut as the line is, and the line of the group that has it
  // already.
  const Text& name() const { return name_; }
  int otherLine() const { return otherLine_; }

  // The most characters of a line or a name that an error quotes: a bad line of megabytes would
  // fill the terminal or the window's box.
  static constexpr std::size_t kMaxQuoted = 80;

 private:
  Kind kind_;
  int line_;
  Text lineText_;
  Text name_;
  int otherLine_;
};

// The groups of an alias file: every name belongs to at most one group.
class AliasSet {
 public:
  // Reads the text of an alias file (UTF-8, an optional byte order mark, LF or CR LF line ends):
  // one person a line, `shown = other, other`; lines starting with "#" and blank lines are
  // ignored. Spaces around a name are dropped; a name in double quotes keeps them, and may hold
  // "=", "," and, doubled, the quotation mark. Throws AliasFileError for the first bad line.
  // stopRequested, when given, is asked at every line and every few thousand names of a line;
  // once it answers true the read ends by throwing ShutdownRequested.
  static AliasSet Read(std::string_view fileText, const std::function<bool()>& stopRequested = {});

  // Read of the file's bytes (a regular file or a FIFO). Throws AliasFileError, ShutdownRequested
  // as Read does, and std::runtime_error when the path is a folder or another kind of file, or
  // cannot be read (a std::system_error with the system's cause when it cannot be opened).
  static AliasSet ReadFile(const std::filesystem::path& path,
                           const std::function<bool()>& stopRequested = {});

  bool empty() const { return groups_.empty(); }
  const std::vector<AliasGroup>& Groups() const { return groups_; }
  // The group that has name, or nothing.
  const AliasGroup* GroupOf(std::u32string_view name) const;
  // The name shown for name: its group's first name, or name itself.
  std::u32string_view ShownNameOf(std::u32string_view name) const;

 private:
  std::vector<AliasGroup> groups_;
  std::map<Text, std::size_t, std::less<>> groupOf_;
};

// A name as the alias file writes it: in double quotes when spaces at its ends, "=", ",", a
// quotation mark or a leading "#" would be read otherwise.
Text AliasFileName(std::u32string_view name);

// A group as a line of the alias file, without its line end: `shown = other, other`.
Text AliasFileLine(const std::vector<Text>& names);

}  // namespace zumie
