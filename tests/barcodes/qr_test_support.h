// Helpers shared by the QR Code tests: encoding in one call, module rows for the reader, and the
// bytes a symbol must read back as.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "barcodes/qr_encoder.h"
#include "foundation/text_encoding.h"
#include "support/barcode_reader.h"

namespace pnd::test {

inline TQRCode EncodeQR(std::u16string_view text, TQRCodeEncoding option,
                        TErrorCorrectionLevel level = TErrorCorrectionLevel::L()) {
  TEncoder encoder;
  TQRCode code;
  encoder.Encode(text, Ord(option), level, code);
  return code;
}

inline ModuleRows ToModuleRows(const TByteMatrix& m) {
  ModuleRows rows;
  for (int y = 0; y < m.Height(); ++y) {
    std::string row;
    for (int x = 0; x < m.Width(); ++x) row += m.Get(x, y) == 1 ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

inline std::u16string Latin1(std::string_view bytes) {
  std::u16string s;
  for (unsigned char c : bytes) s += static_cast<char16_t>(c);
  return s;
}

// The UTF-16 form of UTF-8 text, for writing test texts readably.
inline std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }

inline constexpr std::string_view kAlphanumericSet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// The option Automatic stands for with this text.
inline TQRCodeEncoding ResolveOption(std::u16string_view text, TQRCodeEncoding option) {
  if (option != TQRCodeEncoding::Automatic) return option;
  const auto all = [&](auto pred) {
    return !text.empty() && std::all_of(text.begin(), text.end(), pred);
  };
  if (all([](char16_t c) { return c >= u'0' && c <= u'9'; })) return TQRCodeEncoding::Numeric;
  if (all([](char16_t c) { return c < 128 && kAlphanumericSet.find(static_cast<char>(c)) != std::string_view::npos; }))
    return TQRCodeEncoding::Alphanumeric;
  if (all([](char16_t c) { return c < 256; })) return TQRCodeEncoding::ISO88591;
  return TQRCodeEncoding::UTF8NoBOM;
}

// The bytes a symbol encoded from text with option must read back as: the characters the mode
// keeps, in ASCII for Numeric and Alphanumeric; the low bytes for ISO 8859-1; UTF-8 (after EF BB BF
// for option 4) otherwise.
inline std::string ExpectedBytes(std::u16string_view text, TQRCodeEncoding option) {
  std::string out;
  switch (ResolveOption(text, option)) {
    case TQRCodeEncoding::Numeric:
      for (char16_t c : text)
        if (c >= u'0' && c <= u'9') out += static_cast<char>(c);
      break;
    case TQRCodeEncoding::Alphanumeric:
      for (char16_t c : text)
        if (c < 128 && kAlphanumericSet.find(static_cast<char>(c)) != std::string_view::npos)
          out += static_cast<char>(c);
      break;
    case TQRCodeEncoding::ISO88591:
      for (char16_t c : text)
        if (c < 256) out += static_cast<char>(c);
      break;
    case TQRCodeEncoding::UTF8NoBOM:
      out = "\xEF\xBB\xBF" + Utf16ToUtf8(text);
      break;
    default:
      out = Utf16ToUtf8(text);
      break;
  }
  return out;
}

}  // namespace pnd::test
