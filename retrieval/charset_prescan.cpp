#include "retrieval/charset_prescan.h"

#include <algorithm>
#include <string>
#include <vector>

#include "retrieval/encoding_labels.h"

namespace zumie {
namespace {

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A UTF-16 label in a meta or an XML declaration reads as UTF-8: bytes readable as ASCII are no
// UTF-16.
std::optional<PageCharset> AsDeclaredInAscii(std::optional<PageCharset> charset) {
  if (charset == PageCharset::Utf16Le || charset == PageCharset::Utf16Be) return PageCharset::Utf8;
  return charset;
}

struct Attribute {
  std::string name;
  std::string value;
};

// The steps of the prescan over the bytes. Each step that would move past the last byte has run
// out of bytes, which ends the prescan.
class Prescan {
 public:
  explicit Prescan(std::string_view bytes) : bytes_(bytes) {}

  // What the prescan finds; nothing when it runs out of bytes.
  std::optional<CharsetDeclaration> Run() {
    if (bytes_.starts_with(std::string_view("<\0?\0x\0", 6))) {
      return CharsetDeclaration{"utf-16le", PageCharset::Utf16Le};
    }
    if (bytes_.starts_with(std::string_view("\0<\0?\0x", 6))) {
      return CharsetDeclaration{"utf-16be", PageCharset::Utf16Be};
    }
    while (at_ < bytes_.size()) {
      if (Follows("<!--")) {
        // The "-->" may take its dashes from the "<!--".
        const std::size_t end = bytes_.find("-->", at_ + 2);
        if (end == std::string_view::npos) return std::nullopt;
        at_ = end + 2;
      } else if (FollowsMeta()) {
        at_ += 5;
        if (auto declared = Meta()) return declared;
        if (ranOut_) return std::nullopt;
      } else if (Follows("<") && at_ + 1 < bytes_.size() &&
                 (IsLetter(bytes_[at_ + 1]) || (bytes_[at_ + 1] == '/' && at_ + 2 < bytes_.size() &&
                                                IsLetter(bytes_[at_ + 2])))) {
        while (at_ < bytes_.size() && !IsSpace(bytes_[at_]) && bytes_[at_] != '>') ++at_;
        while (GetAttribute()) {
        }
        if (ranOut_) return std::nullopt;
      } else if (Follows("<!") || Follows("</") || Follows("<?")) {
        at_ = bytes_.find('>', at_ + 1);
        if (at_ == std::string_view::npos) return std::nullopt;
      }
      ++at_;
    }
    return std::nullopt;
  }

  // The first label the prescan met that names no encoding, when it met one.
  const std::optional<std::string>& UnknownLabel() const { return unknownLabel_; }

 private:
  bool Follows(std::string_view text) const { return bytes_.substr(at_).starts_with(text); }

  // "<meta" in any case, then a space or a slash.
  bool FollowsMeta() const {
    if (bytes_.size() - at_ < 6 || bytes_[at_] != '<') return false;
    for (std::size_t i = 0; i < 4; ++i) {
      if (Lower(bytes_[at_ + 1 + i]) != "meta"[i]) return false;
    }
    return IsSpace(bytes_[at_ + 5]) || bytes_[at_ + 5] == '/';
  }

  // Moves on by one byte; false once that runs past the last.
  bool Advance() {
    ++at_;
    return HasByte();
  }

  bool HasByte() {
    if (at_ >= bytes_.size()) ranOut_ = true;
    return !ranOut_;
  }

  void SkipSpaces() {
    while (HasByte() && IsSpace(bytes_[at_])) ++at_;
  }

  // The standard's "get an attribute": the next attribute of the tag, its name and value in lower
  // case; nothing at the tag's ">" or when the bytes run out.
  std::optional<Attribute> GetAttribute() {
    while (HasByte() && (IsSpace(bytes_[at_]) || bytes_[at_] == '/')) ++at_;
    if (ranOut_ || bytes_[at_] == '>') return std::nullopt;
    Attribute attribute;
    // The name runs to "=", a space, "/" or ">"; a "=" that starts it is part of it.
    for (;;) {
      const char c = bytes_[at_];
      if (c == '=' && !attribute.name.empty()) break;
      if (IsSpace(c)) {
        SkipSpaces();
        if (ranOut_) return std::nullopt;
        if (bytes_[at_] != '=') return attribute;
        break;
      }
      if (c == '/' || c == '>') return attribute;
      attribute.name += Lower(c);
      if (!Advance()) return std::nullopt;
    }
    // Past the "=".
    if (!Advance()) return std::nullopt;
    SkipSpaces();
    if (ranOut_) return std::nullopt;
    const char first = bytes_[at_];
    if (first == '"' || first == '\'') {
      for (;;) {
        if (!Advance()) return std::nullopt;
        if (bytes_[at_] == first) {
          ++at_;
          return attribute;
        }
        attribute.value += Lower(bytes_[at_]);
      }
    }
    if (first == '>') return attribute;
    attribute.value += Lower(first);
    for (;;) {
      if (!Advance()) return std::nullopt;
      const char c = bytes_[at_];
      if (IsSpace(c) || c == '>') return attribute;
      attribute.value += Lower(c);
    }
  }

  // The label as the unknown one, unless one was met before.
  void Unknown(std::string_view label) {
    if (!unknownLabel_) unknownLabel_ = std::string(label);
  }

  // The attributes of one <meta>, from the space or slash after its name, and what they declare.
  std::optional<CharsetDeclaration> Meta() {
    std::vector<std::string> names;
    bool gotPragma = false;
    std::optional<bool> needPragma;
    // Set once an attribute names a charset: its label, and its encoding unless it names none.
    std::optional<std::string> label;
    std::optional<LabelledEncoding> charset;
    // A label of the content attribute that names no encoding: it declares nothing.
    std::optional<std::string> unknownContent;
    while (const std::optional<Attribute> attribute = GetAttribute()) {
      if (std::ranges::find(names, attribute->name) != names.end()) continue;
      names.push_back(attribute->name);
      if (attribute->name == "http-equiv") {
        if (attribute->value == "content-type") gotPragma = true;
      } else if (attribute->name == "content") {
        if (const std::optional<std::string_view> named = CharsetParameter(attribute->value)) {
          const std::optional<LabelledEncoding> encoding = EncodingOfLabel(*named);
          if (!encoding) {
            unknownContent = std::string(*named);
          } else if (!label) {
            label = std::string(*named);
            charset = encoding;
            needPragma = true;
          }
        }
      } else if (attribute->name == "charset") {
        label = attribute->value;
        charset = EncodingOfLabel(attribute->value);
        needPragma = false;
      }
    }
    if (ranOut_) return std::nullopt;
    if (!needPragma) {
      if (gotPragma && unknownContent) Unknown(*unknownContent);
      return std::nullopt;
    }
    if (*needPragma && !gotPragma) return std::nullopt;
    if (!charset) {
      Unknown(*label);
      return std::nullopt;
    }
    return CharsetDeclaration{*label, AsDeclaredInAscii(charset->charset)};
  }

 public:
  // The standard's "get an XML encoding", for when the prescan has run out of bytes: the encoding
  // that an <?xml ...?> at the very start names.
  std::optional<CharsetDeclaration> XmlEncoding() {
    if (!bytes_.starts_with("<?xml")) return std::nullopt;
    const std::size_t end = bytes_.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::size_t at = bytes_.substr(0, end).find("encoding");
    if (at == std::string_view::npos) return std::nullopt;
    const auto skipControls = [&] {
      while (at < bytes_.size() && static_cast<unsigned char>(bytes_[at]) <= 0x20) ++at;
    };
    at += 8;
    skipControls();
    if (at >= bytes_.size() || bytes_[at] != '=') return std::nullopt;
    ++at;
    skipControls();
    if (at >= bytes_.size() || (bytes_[at] != '"' && bytes_[at] != '\'')) return std::nullopt;
    const std::size_t close = bytes_.find(bytes_[at], at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view label = bytes_.substr(at + 1, close - at - 1);
    if (std::ranges::any_of(label, [](char c) { return static_cast<unsigned char>(c) <= 0x20; })) {
      return std::nullopt;
    }
    const std::optional<LabelledEncoding> encoding = EncodingOfLabel(label);
    if (!encoding) {
      Unknown(label);
      return std::nullopt;
    }
    return CharsetDeclaration{std::string(label), AsDeclaredInAscii(encoding->charset)};
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ranOut_ = false;
  std::optional<std::string> unknownLabel_;
};

}  // namespace

std::optional<CharsetDeclaration> PrescanForCharset(std::string_view bytes) {
  Prescan prescan(bytes);
  std::optional<CharsetDeclaration> declared = prescan.Run();
  if (!declared) declared = prescan.XmlEncoding();
  if (!declared && prescan.UnknownLabel())
    declared = CharsetDeclaration{*prescan.UnknownLabel(), std::nullopt};
  return declared;
}

}  // namespace zumie
