#include "common/text.h"

#include <limits>

namespace zumie {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

bool IsScalar(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// The length of the UTF-8 sequence a lead byte opens, or 0 when it opens none.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only open overlong forms, and leads above F4 only values past U+10FFFF, so
  // they open nothing.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Writes the character in UTF-8 at `at`, which has room for four bytes, U+FFFD for a value that is
// no scalar value; returns the end of what it wrote. ASCII, most of every report, is tested first.
char* WriteUtf8(char* at, char32_t c) {
  if (c < 0x80) {
    *at++ = static_cast<char>(c);
    return at;
  }
  if (!IsScalar(c)) c = kReplacement;
  if (c < 0x800) {
    *at++ = static_cast<char>(0xC0 | (c >> 6));
    *at++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *at++ = static_cast<char>(0xE0 | (c >> 12));
    *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *at++ = static_cast<char>(0xF0 | (c >> 18));
    *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return at;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, WriteUtf8(bytes, c));
}

std::string ToUtf8(std::u32string_view text) {
  // Room for the longest form of every character, cut to what was written.
  std::string out(4 * text.size(), '\0');
  char* at = out.data();
  for (const char32_t c : text) at = WriteUtf8(at, c);
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

std::optional<std::string> ScalarsToUtf8(std::u32string_view text) {
  std::string out(4 * text.size(), '\0');
  char* at = out.data();
  for (const char32_t c : text) {
    if (c >= 0x80 && !IsScalar(c)) return std::nullopt;
    at = WriteUtf8(at, c);
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

Text FromUtf8(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int length = SequenceLength(lead);
    if (length == 1) {
      out += static_cast<char32_t>(lead);
      ++i;
      continue;
    }
    // Keeps the lead's payload bits: for length 3 the mask is 0x7F >> 3 = 0x0F.
    char32_t c = length == 0 ? 0 : lead & (0x7F >> length);
    int taken = 1;
    bool valid = length != 0;
    while (valid && taken < length) {
      if (i + taken >= bytes.size()) {
        valid = false;
        break;
      }
      const auto next = static_cast<unsigned char>(bytes[i + taken]);
      // The offending byte is not taken, so the next round decodes it afresh: E3 41 gives U+FFFD,
      // then "A".
      if ((next & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (next & 0x3F);
      ++taken;
    }
    // Refuses overlong forms such as E0 80 80; two-byte ones are already excluded by the lead.
    const bool shortest =
        (length == 3 && c >= 0x800) || (length == 4 && c >= 0x10000) || length == 2;
    if (valid && shortest && IsScalar(c)) {
      out += c;
    } else {
      out += kReplacement;
    }
    i += taken;
  }
  return out;
}

std::optional<long long> ReadWholeNumber(std::u32string_view text) {
  std::size_t at = text.find_first_not_of(U' ');
  if (at == std::u32string_view::npos) return std::nullopt;
  const bool negative = text[at] == U'-';
  if (negative || text[at] == U'+') ++at;
  if (at == text.size()) return std::nullopt;
  // Summed as a negative number, whose range reaches one further than the positive one.
  long long value = 0;
  constexpr long long kMin = std::numeric_limits<long long>::min();
  for (; at < text.size(); ++at) {
    const char32_t c = text[at];
    if (c < U'0' || c > U'9') return std::nullopt;
    const int digit = static_cast<int>(c - U'0');
    // Tests before multiplying, since signed overflow is undefined. The division rounds toward
    // zero, so the bound is exact: after 922337203685477580 a digit 8 still fits and a 9 does not.
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  // The minimum has no positive counterpart, so 9223372036854775808 is accepted only with a minus
  // sign.
  if (!negative && value == kMin) return std::nullopt;
  return negative ? value : -value;
}

Text DecimalText(long long value) {
  const std::string digits = std::to_string(value);
  return Text(digits.begin(), digits.end());
}

Text ZeroPadded(long long value, std::size_t width) {
  // Subtracting as unsigned gives the right magnitude even for the minimum, which cannot be
  // negated as a long long.
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  const std::string digits = std::to_string(magnitude);
  Text padded;
  if (value < 0) padded += U'-';
  // The comparison keeps the unsigned difference from wrapping when there are already more digits
  // than width.
  padded.append(width > digits.size() ? width - digits.size() : 0, U'0');
  padded.append(digits.begin(), digits.end());
  return padded;
}

}  // namespace zumie
