// The barcode encoders' direct entry points with any arguments: the PDF417 grid choice and
// encoding, the linear symbologies' preparation, patterns and widths, Data Matrix and QR. Each
// either refuses with the engine's error or gives a result that holds together: a PDF417 grid
// holds its codewords within the symbol's limits and yields its module rows, a linear width is
// positive for a valid code, a Data Matrix symbol has its rows times columns of modules. PDF417
// and Data Matrix also take codes in UTF-8 (a value Windows-1252 lacks), which start with ECI 26.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "barcodes/code_value.h"
#include "barcodes/datamatrix.h"
#include "barcodes/linear_barcode.h"
#include "barcodes/pdf417.h"
#include "barcodes/qr_encoder.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_input.h"

using namespace pnd;

namespace {

// A code as the items keep one: Windows-1252 bytes, or with bit 0 of aCharset UTF-8 text holding
// a character Windows-1252 lacks (one of kBeyond1252, chosen by the other bits, is added where the
// text has none), which PDF417 and Data Matrix encode after ECI 26.
TCodeValue CodeValue(uint8_t aCharset, const std::string& aCode) {
  if (!(aCharset & 1)) return {aCode, false};
  static const char* const kBeyond1252[] = {"\xC4\x80", "\xD0\x96", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
                                            "\xD7\x90", "\xE2\x82\xBD", "\xEF\xBF\xBD", "\xCE\x91"};
  TCodeValue value = CodeValueOfText(aCode);
  if (!value.utf8) value = CodeValueOfText(((aCharset >> 1) & 8 ? "" : kBeyond1252[(aCharset >> 1) % 8]) + aCode +
                                           kBeyond1252[(aCharset >> 4) % 8]);
  PND_FUZZ_REQUIRE(value.utf8 && IsValidUtf8(value.bytes));
  return value;
}

void Pdf417(int32_t k, int32_t c, int16_t cols, int16_t rows, uint8_t level, const TCodeValue& code) {
  uint16_t x = 0, y = 0;
  try {
    if (TPDF417::AdjustSize(x, y, k, c, cols, rows) == TPdf417Error::peNone) {
      PND_FUZZ_REQUIRE(x >= 1 && x <= kPdf417MaxColumns && y >= kPdf417MinRows && y <= kPdf417MaxRows);
      PND_FUZZ_REQUIRE(int64_t{x} * y >= int64_t{k} + c && int64_t{x} * y <= kPdf417MaxSymbolCodeWords);
    }
  } catch (const EArgumentOutOfRangeException&) {
    PND_FUZZ_REQUIRE(k < 0 || c < 0);
  }
  TPDF417 encoder;
  TPdf417Symbol symbol;
  if (encoder.EncodeSymbol(code.bytes, static_cast<TQZLPdf417CorrectionLevel>(level % 10), cols, rows, symbol,
                           code.Charset()) == TPdf417Error::peNone) {
    const auto module = PDF417ModuleRows(symbol.words, symbol.xCount, symbol.yCount, symbol.errorLevel, level & 16);
    PND_FUZZ_REQUIRE(module.size() == symbol.yCount);
    // UTF-8 is announced before the first data codeword: ECI 927 with the value 26.
    if (code.utf8) PND_FUZZ_REQUIRE(symbol.words[1] == 927 && symbol.words[2] == kEciUtf8);
  }
}

void Linear(uint8_t type, uint8_t flags, int32_t barWidth, float factor, const std::string& code) {
  const auto bt = static_cast<TQZLBarType>(type % 23);
  const bool check = flags & 1, parentheses = flags & 2;
  if (!TBarcode::IsValidCode(code, bt, check, parentheses)) return;
  std::string digits;
  TQZL128AutoType subsets = TQZL128AutoType::at128None;
  const std::string prepared = TBarcode::PrepareBarcode(code, bt, check, parentheses, false, digits, subsets);
  const std::string pattern = TBarcode::FillBarPattern(prepared, bt, subsets, flags & 4, check);
  try {
    const int32_t width = TBarcode::BarCodeWidth(pattern, barWidth, factor, true);
    if (barWidth > 0 && factor >= 1 && !pattern.empty()) PND_FUZZ_REQUIRE(width > 0);
  } catch (const ERangeError&) {
    // A width beyond 32 bits is refused.
  }
}

void DataMatrix(uint8_t size, const TCodeValue& code) {
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(code.bytes.data()), code.bytes.size());
  const auto eccSize = static_cast<TECC200Size>(size % 31);
  const auto shape = static_cast<TECC200Shape>((size >> 5) % 2);
  try {
    ECC200_Encode(bytes, eccSize, shape, modules, cols, rows, false, code.Charset());
    PND_FUZZ_REQUIRE(cols > 0 && rows > 0 && modules.size() == static_cast<size_t>(cols) * static_cast<size_t>(rows));
  } catch (const EPondari&) {
  }
  if (!code.utf8) return;
  try {
    // UTF-8 is announced first: ECI 241 with the value 26 + 1; GS1 data, all ASCII, refuse it.
    TECC200Size chosen{};
    std::vector<uint8_t> codewords;
    MakeCodeword(bytes, eccSize, shape, chosen, codewords, code.Charset());
    PND_FUZZ_REQUIRE(codewords.size() >= 2 && codewords[0] == 241 && codewords[1] == kEciUtf8 + 1);
  } catch (const EPondari&) {
  }
  try {
    ECC200_Encode(bytes, eccSize, shape, modules, cols, rows, true, code.Charset());
    PND_FUZZ_REQUIRE(false);
  } catch (const EPondari&) {
  }
}

void QR(uint8_t options, const std::string& code) {
  TEncoder encoder;
  TQRCode qr;
  const TErrorCorrectionLevel levels[] = {TErrorCorrectionLevel::L(), TErrorCorrectionLevel::M(),
                                          TErrorCorrectionLevel::Q(), TErrorCorrectionLevel::H()};
  try {
    encoder.Encode(Utf8ToUtf16(code), options % 6, levels[(options >> 3) % 4], qr);
    PND_FUZZ_REQUIRE(qr.HasMatrix() && qr.GetMatrix().Width() == 17 + 4 * qr.GetVersion() &&
            qr.GetMatrix().Height() == qr.GetMatrix().Width());
  } catch (const EPondari&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TFuzzInput in(data, size);
  const uint8_t which = in.Take<uint8_t>();
  const uint8_t a = in.Take<uint8_t>(), b = in.Take<uint8_t>();
  const int32_t i1 = in.Take<int32_t>(), i2 = in.Take<int32_t>();
  const int16_t s1 = in.Take<int16_t>(), s2 = in.Take<int16_t>();
  const float f = in.Take<float>();
  const std::string code = in.Rest();
  switch (which % 4) {
    case 0: Pdf417(i1, i2, s1, s2, a, CodeValue(b, code)); break;
    case 1: Linear(a, b, i1, f, code); break;
    case 2: DataMatrix(a, CodeValue(b, code)); break;
    default: QR(a, code); break;
  }
  return 0;
}
