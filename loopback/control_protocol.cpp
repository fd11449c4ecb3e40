/*
 * Writes and parses the messages of a control connection, for both of its ends. Reader keeps
 * whatever it received beyond the current request in its buffer, so a line and the argument bytes
 * after it must be read through the same Reader. ReadCommand takes the line first and then as many
 * bytes as each length in it says. A reply is a single line, which ReadReply turns into a value or
 * an exception.
 */
#include "loopback/control_protocol.h"

#include <algorithm>
#include <array>

namespace zumie::loopback::control {
namespace {

// A command line holds a verb and a few lengths; a reply line may carry a long error message.
constexpr std::size_t kCommandLineLimit = 256;
constexpr std::size_t kReplyLineLimit = 64 * 1024;

constexpr std::string_view kOk = "ok";
constexpr std::string_view kError = "error";

// The words of a line, split at single spaces.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  // For "body 21 5" the words begin at 0, 5 and 8. An empty line gives one empty word, so the
  // result is never empty; a doubled or trailing space gives an empty word too, which ParseNumber
  // refuses as a length.
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(line.find(' ', begin), line.size());
    words.push_back(line.substr(begin, end - begin));
    if (end == line.size()) return words;
    begin = end + 1;
  }
}

}  // namespace

std::string EncodeCommand(std::string_view verb,
                          std::initializer_list<std::string_view> arguments) {
  std::string command(verb);
  // All lengths come before any bytes: "count" with the argument "/a" becomes "count 2", a
  // newline, then "/a".
  for (const std::string_view argument : arguments) {
    command += ' ' + std::to_string(argument.size());
  }
  command += '\n';
  for (const std::string_view argument : arguments) command += argument;
  return command;
}

bool Reader::Fill() {
  std::array<char, 64 * 1024> piece;
  const std::size_t received = socket_.Receive(piece.data(), piece.size());
  buffer_.append(piece.data(), received);
  return received > 0;
}

std::optional<std::string> Reader::ReadLine(std::size_t limit) {
  std::size_t searched = 0;
  for (;;) {
    if (const std::size_t end = buffer_.find('\n', searched); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    // The bytes so far hold no newline, so the next search starts after them.
    searched = buffer_.size();
    // Bounds the buffer when no newline comes: it holds at most the limit plus one received piece.
    if (searched > limit) throw std::runtime_error("a control line is too long");
    if (!Fill()) {
      // An end with nothing buffered falls between two lines and is no error.
      if (buffer_.empty()) return std::nullopt;
      throw std::runtime_error("the control connection ended inside a line");
    }
  }
}

std::string Reader::ReadBytes(std::size_t count) {
  while (buffer_.size() < count) {
    if (!Fill()) throw std::runtime_error("the control connection ended inside a command");
  }
  std::string bytes = buffer_.substr(0, count);
  buffer_.erase(0, count);
  return bytes;
}

std::optional<Command> ReadCommand(Reader& reader) {
  const std::optional<std::string> line = reader.ReadLine(kCommandLineLimit);
  if (!line) return std::nullopt;
  const std::vector<std::string_view> words = Words(*line);
  Command command{std::string(words.front()), {}};
  for (std::size_t i = 1; i < words.size(); ++i) {
    command.arguments.push_back(reader.ReadBytes(ParseNumber<std::size_t>(words[i])));
  }
  return command;
}

std::string OkReply(std::string_view value) {
  std::string reply(kOk);
  // No space follows a bare "ok", since ReadReply compares that line as a whole.
  if (!value.empty()) (reply += ' ') += value;
  return reply + '\n';
}

std::string ErrorReply(std::string_view message) {
  std::string reply = std::string(kError) + ' ' + std::string(message);
  // A line break inside the message would end the reply early and leave its rest to be read as the
  // next one.
  std::replace_if(
      reply.begin(), reply.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return reply + '\n';
}

std::string ReadReply(Reader& reader) {
  const std::optional<std::string> line = reader.ReadLine(kReplyLineLimit);
  if (!line) throw std::runtime_error("the loopback host closed the control connection");
  const std::string_view reply = *line;
  if (reply == kOk) return {};
  // The space belongs to the prefix, so a line such as "okay" is not taken for success.
  if (reply.starts_with(std::string(kOk) + ' ')) return std::string(reply.substr(kOk.size() + 1));
  if (reply.starts_with(std::string(kError) + ' ')) {
    throw std::runtime_error(std::string(reply.substr(kError.size() + 1)));
  }
  throw std::runtime_error("the loopback host answered \"" + *line + "\"");
}

}  // namespace zumie::loopback::control
