#include "foundation/base64.h"

#include <array>
#include <cstdint>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineLength = 76;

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

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  const size_t chars = (bytes.size() + 2) / 3 * 4;
  out.reserve(chars + chars / kLineLength * 2);
  size_t lineUsed = 0;
  auto put = [&](char c) {
    if (lineUsed == kLineLength) {
      out += "\r\n";
      lineUsed = 0;
    }
    out += c;
    ++lineUsed;
  };
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    uint32_t group = 0;
    for (size_t j = 0; j < 3; ++j)
      group = (group << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    put(kAlphabet[(group >> 18) & 0x3F]);
    put(kAlphabet[(group >> 12) & 0x3F]);
    put(n > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    put(n > 2 ? kAlphabet[group & 0x3F] : '=');
  }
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
  if (padding != 0 && count + padding != 4) throw EConvertError("Invalid Base64 padding at the end");
  if (count == 2) {
    out += static_cast<char>(group >> 4);
  } else if (count == 3) {
    out += static_cast<char>(group >> 10);
    out += static_cast<char>(group >> 2);
  }
  return out;
}

}  // namespace pnd
