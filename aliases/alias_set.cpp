/*
 * Parses alias text into groups with an index from name to group, and turns names back into lines
 * of the same syntax. ReadFile checks and loads a path and hands its bytes to Read, which cuts
 * them into lines and takes the names of each through a LineReader. The first bad line ends the
 * read by an exception, so a caller gets a whole set or none. Lookups go through the index, whose
 * values are positions in the group list, so the two must be filled in step.
 */
#include "aliases/alias_set.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/event_pump.h"
#include "platform/translation.h"

namespace zumie {
namespace {

// How many names of one line are read between two questions whether to stop.
constexpr int kNamesBetweenStopQuestions = 4096;

// Shared by the reader and AliasFileName, so that the spaces dropped in reading are the ones that
// make a written name quoted.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

std::u32string_view Trimmed(std::u32string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

Text Reason(AliasFileError::Kind kind, const Text& name, int otherLine) {
  switch (kind) {
    case AliasFileError::Kind::NoEquals:
      return Tr("no \"=\" after the name shown");
    case AliasFileError::Kind::EmptyName:
      return Tr("an empty name");
    case AliasFileError::Kind::NameInTwoGroups:
      return Tr("\"%s\" is already in the group of line %s", {name, DecimalText(otherLine)});
    case AliasFileError::Kind::BadQuotes:
      return Tr("a quotation mark that is not closed, or text after one");
    case AliasFileError::Kind::NotUtf8:
      break;
  }
  // NotUtf8 leaves the switch to end here, which gives every path a return value.
  return Tr("not UTF-8 text");
}

// Reads the names of one line, each ended by one of the delimiters or the line's end.
class LineReader {
 public:
  LineReader(std::u32string_view line, int number) : line_(line), number_(number) {}

  // The next name up to `delimiter`, and whether the delimiter ended it (not the line's end).
  std::pair<Text, bool> Name(char32_t delimiter) {
    while (at_ < line_.size() && IsSpace(line_[at_])) ++at_;
    Text name;
    if (at_ < line_.size() && line_[at_] == U'"') {
      // A doubled mark stands for one and a single mark closes the name: "a""b" in the file gives
      // a"b.
      for (++at_;; ++at_) {
        if (at_ == line_.size()) Fail(AliasFileError::Kind::BadQuotes);
        if (line_[at_] == U'"') {
          if (at_ + 1 < line_.size() && line_[at_ + 1] == U'"') {
            name += U'"';
            ++at_;
            continue;
          }
          ++at_;
          break;
        }
        name += line_[at_];
      }
      while (at_ < line_.size() && IsSpace(line_[at_])) ++at_;
      // After the closing mark only spaces may come before the delimiter or the line's end.
      if (at_ < line_.size() && line_[at_] != delimiter) Fail(AliasFileError::Kind::BadQuotes);
    } else {
      // Only the delimiter asked for ends an unquoted name, so in `a = b=c` the second name is
      // b=c. A quotation mark past the first character is kept as it stands.
      const std::size_t end = std::min(line_.find(delimiter, at_), line_.size());
      const std::u32string_view unquoted = Trimmed(line_.substr(at_, end - at_));
      name.assign(unquoted.begin(), unquoted.end());
      at_ = end;
    }
    if (name.empty()) Fail(AliasFileError::Kind::EmptyName);
    // Stepping over the delimiter lets the next call start at the next name. After the last comma
    // of `a = b,` that call finds nothing and fails with EmptyName.
    const bool delimited = at_ < line_.size();
    if (delimited) ++at_;
    return {name, delimited};
  }

  [[noreturn]] void Fail(AliasFileError::Kind kind) const {
    throw AliasFileError(kind, number_, Text(line_));
  }

 private:
  std::u32string_view line_;
  int number_;
  std::size_t at_ = 0;
};

// The text as an error quotes it: its first characters, and "…" when there were more.
Text Quoted(Text text) {
  if (text.size() <= AliasFileError::kMaxQuoted) return text;
  text.resize(AliasFileError::kMaxQuoted);
  return text + U"…";
}

void StopWhenAsked(const std::function<bool()>& stopRequested) {
  if (stopRequested && stopRequested()) throw ShutdownRequested{};
}

}  // namespace

// The base class is initialized first, so the message is built from the arguments before the
// members move them away.
AliasFileError::AliasFileError(Kind kind, int line, Text lineText, Text name, int otherLine)
    : std::runtime_error(
          ToUtf8(Tr("line %s: %s: %s",
                    {DecimalText(line), Reason(kind, Quoted(name), otherLine), Quoted(lineText)}))),
      kind_(kind),
      line_(line),
      lineText_(Quoted(std::move(lineText))),
      name_(Quoted(std::move(name))),
      otherLine_(otherLine) {}

AliasSet AliasSet::Read(std::string_view fileText, const std::function<bool()>& stopRequested) {
  if (fileText.starts_with("\xEF\xBB\xBF")) fileText.remove_prefix(3);
  AliasSet set;
  int number = 0;
  while (!fileText.empty()) {
    StopWhenAsked(stopRequested);
    ++number;
    const std::size_t end = std::min(fileText.find('\n'), fileText.size());
    std::string_view bytes = fileText.substr(0, end);
    // The last line may have no line feed; the minimum then keeps the removal within the text.
    fileText.remove_prefix(std::min(end + 1, fileText.size()));
    if (bytes.ends_with('\r')) bytes.remove_suffix(1);

    const Text line = FromUtf8(bytes);
    // Encoding the decoded line again must give the same bytes; a difference shows that the
    // decoding had to change something.
    if (ToUtf8(line) != bytes) throw AliasFileError(AliasFileError::Kind::NotUtf8, number, line);
    const std::u32string_view content = Trimmed(line);
    if (content.empty() || content.front() == U'#') continue;

    // The reader only views the line, which must outlive it.
    LineReader reader(line, number);
    AliasGroup group{{}, number};
    const std::size_t index = set.groups_.size();
    // Each name goes into the index as it is read: one already there is either given twice on
    // this line, which is harmless, or in another group.
    const auto add = [&](Text name) {
      // The map copies the name as its key, so the name can still be moved into the group below.
      // The index is the position the group takes when it is pushed after its last name.
      const auto [at, added] = set.groupOf_.try_emplace(name, index);
      if (added) {
        group.names.push_back(std::move(name));
      } else if (at->second != index) {
        throw AliasFileError(AliasFileError::Kind::NameInTwoGroups, number, line, name,
                             set.groups_[at->second].line);
      }
    };
    auto [shown, delimited] = reader.Name(U'=');
    if (!delimited) reader.Fail(AliasFileError::Kind::NoEquals);
    add(std::move(shown));
    for (int read = 1;; ++read) {
      // The counter equals the names already read, the shown one included, so the first question
      // within a line comes after 4096 names.
      if (read % kNamesBetweenStopQuestions == 0) StopWhenAsked(stopRequested);
      auto [name, comma] = reader.Name(U',');
      add(std::move(name));
      if (!comma) break;
    }
    set.groups_.push_back(std::move(group));
  }
  return set;
}

AliasSet AliasSet::ReadFile(const std::filesystem::path& path,
                            const std::function<bool()>& stopRequested) {
  // A folder would open as an empty file on POSIX, and a device might never end.
  std::error_code asked;
  // The error code form does not throw. A path that cannot be asked has no known kind, passes both
  // checks and goes on to the open.
  const std::filesystem::file_status status = std::filesystem::status(path, asked);
  if (std::filesystem::is_directory(status)) {
    throw std::runtime_error(ToUtf8(Tr("a folder, not an alias file")));
  }
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
      !std::filesystem::is_fifo(status)) {
    throw std::runtime_error(ToUtf8(Tr("not a regular file")));
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // The system's cause: why the path could not be asked (no such file), else why the open
    // failed (a file that may not be read).
    const std::error_code cause = asked ? asked : std::error_code(errno, std::generic_category());
    // A failed stream open need not set errno, so there may be no cause to give.
    if (!cause) throw std::runtime_error(ToUtf8(Tr("cannot open the file")));
    throw std::system_error(cause, ToUtf8(Tr("cannot open the file")));
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) throw std::runtime_error(ToUtf8(Tr("cannot read the file")));
  return Read(bytes.str(), stopRequested);
}

// The pointer leads into this set and is good only while the set lives unchanged. The name must
// match exactly, with no folding of case or width.
const AliasGroup* AliasSet::GroupOf(std::u32string_view name) const {
  const auto found = groupOf_.find(name);
  return found == groupOf_.end() ? nullptr : &groups_[found->second];
}

// The view points into the set or at the caller's own text, so both must outlive its use.
std::u32string_view AliasSet::ShownNameOf(std::u32string_view name) const {
  const AliasGroup* group = GroupOf(name);
  return group ? std::u32string_view(group->names.front()) : name;
}

Text AliasFileName(std::u32string_view name) {
  // The empty test comes first because front and back need a character.
  const bool quoted = name.empty() || IsSpace(name.front()) || IsSpace(name.back()) ||
                      name.front() == U'#' || name.find_first_of(U"=,\"") != name.npos;
  if (!quoted) return Text(name);
  Text written = U"\"";
  for (char32_t c : name) {
    if (c == U'"') written += U'"';
    written += c;
  }
  return written + U"\"";
}

Text AliasFileLine(const std::vector<Text>& names) {
  Text line;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The names a, b, c give `a = b, c`. A single name gives a line without "=", which Read
    // refuses.
    line += i == 0 ? U"" : (i == 1 ? U" = " : U", ");
    line += AliasFileName(names[i]);
  }
  return line;
}

}  // namespace zumie
