/*
 * Turns bytes into Base64 text and back. Encoding computes the exact length first, grows the
 * string once and fills it through a raw pointer, so Base64EncodedSize and the loops of
 * Base64EncodeAppend must agree on each character and line break. Decoding collects six bits per
 * character, emits three bytes per group of four and settles a shorter last group after the loop.
 */
#include "foundation/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineLength = 76;

// Inverse of kAlphabet, with -1 for a character that carries no value; "=" is one of these, so
// Base64Decode must handle it before the look-up.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

bool IsSkipped(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

std::string InvalidCharacterText(char c, size_t position) {
  const auto b = static_cast<unsigned char>(c);
  std::string shown = b >= 0x21 && b < 0x7F ? std::string("'") + c + "'" : "byte " + std::to_string(b);
  return "Invalid Base64 character " + shown + " at position " + std::to_string(position);
}

}  // namespace

size_t Base64EncodedSize(size_t aByteCount) {
  // 57 bytes give 76 characters and (76 - 1) / 76 = 0 breaks; 58 bytes give 80 characters and one
  // break, 82 in all.
  const size_t chars = (aByteCount + 2) / 3 * 4;
  return chars + (chars == 0 ? 0 : (chars - 1) / kLineLength * 2);
}

void Base64EncodeAppend(std::string& out, std::string_view bytes) {
  // Written straight into the grown buffer, two characters per table look-up: embedded pictures
  // run to megabytes, and a character at a time through append was several times slower than a
  // plain encoding.
  static const std::array<char, 4096 * 2> kPairs = [] {
    std::array<char, 4096 * 2> t{};
    for (size_t i = 0; i < 4096; ++i) {
      t[2 * i] = kAlphabet[i >> 6];
      t[2 * i + 1] = kAlphabet[i & 0x3F];
    }
    return t;
  }();
  constexpr size_t kGroupsPerLine = kLineLength / 4;
  const size_t start = out.size();
  out.resize(start + Base64EncodedSize(bytes.size()));
  // Taken only after resize, which may move the buffer.
  char* o = out.data() + start;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t full = bytes.size() / 3;
  while (full > 0) {
    const size_t groups = full < kGroupsPerLine ? full : kGroupsPerLine;
    for (size_t g = 0; g < groups; ++g, p += 3, o += 4) {
      const uint32_t group = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      std::memcpy(o, &kPairs[2 * (group >> 12)], 2);
      std::memcpy(o + 2, &kPairs[2 * (group & 0xFFF)], 2);
    }
    full -= groups;
    // A break is written only when more text follows: 57 bytes fill one line exactly and end
    // without CR LF.
    if (full > 0 || bytes.size() % 3 != 0) {
      if (groups == kGroupsPerLine) {
        *o++ = '\r';
        *o++ = '\n';
      }
    }
  }
  const size_t rest = bytes.size() % 3;
  if (rest > 0) {
    // One left-over byte 0x4D gives the values 19 and 16, hence "TQ==".
    const uint32_t group = (uint32_t{p[0]} << 16) | (rest > 1 ? uint32_t{p[1]} << 8 : 0u);
    o[0] = kAlphabet[group >> 18];
    o[1] = kAlphabet[(group >> 12) & 0x3F];
    o[2] = rest > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    o[3] = '=';
  }
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  Base64EncodeAppend(out, bytes);
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  size_t count = 0;    // characters in the current group of four
  size_t padding = 0;  // "=" seen so far
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsSkipped(c)) continue;
    if (c == '=') {
      // Padding only completes a group that holds two or three characters.
      if (count + padding < 2 || count + padding >= 4) throw EConvertError(InvalidCharacterText(c, i));
      ++padding;
      continue;
    }
    const int v = kDecode[static_cast<unsigned char>(c)];
    if (v < 0 || padding != 0) throw EConvertError(InvalidCharacterText(c, i));
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>(group >> 8);
      out += static_cast<char>(group);
      group = 0;
      count = 0;
    }
  }
  if (count == 1) throw EConvertError("Invalid Base64 length: one character left over at the end");
  // "TQ" and "TQ==" pass, "TQ=" does not: the padding may be absent but not partial.
  if (padding != 0 && count + padding != 4) throw EConvertError("Invalid Base64 padding at the end");
  // Two characters hold 12 bits, of which the upper eight are the byte: for "TQ", 1232 >> 4 = 77.
  // Three hold 18 bits and give two bytes.
  if (count == 2) {
    out += static_cast<char>(group >> 4);
  } else if (count == 3) {
    out += static_cast<char>(group >> 10);
    out += static_cast<char>(group >> 2);
  }
  return out;
}

}  // namespace pnd
