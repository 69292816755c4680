// Module rows of the engine against an independent encoder, wherever both write the same symbol
// characters. Not comparable and left out: Matrix 2 of 5 (other start and stop), full-ASCII
// Code 39 (the reference writes "-" and "." natively) and POSTNET (the reference adds a check
// digit of its own).
#include <gtest/gtest.h>

#include <string>

#include "barcodes/linear_barcode.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using BT = TQZLBarType;

// One character per module, '1' dark; the wide class is `factor` modules.
std::string Modules(std::string_view pattern, int factor) {
  std::string out;
  for (char e : pattern) {
    TQZLDrawWidth w = TQZLDrawWidth::dw1;
    TQZLDrawBar k = TQZLDrawBar::dbW;
    TBarcode::FillBarData(e, w, k);
    int n = 1;
    switch (w) {
      case TQZLDrawWidth::dw1: n = 1; break;
      case TQZLDrawWidth::dw1F: n = factor; break;
      case TQZLDrawWidth::dw2: n = 2; break;
      case TQZLDrawWidth::dw3: n = 3; break;
      case TQZLDrawWidth::dw4: n = 4; break;
      case TQZLDrawWidth::dw32: ADD_FAILURE() << "1.5-module element"; break;
    }
    const bool dark = k == TQZLDrawBar::dbB || k == TQZLDrawBar::dbB2 || k == TQZLDrawBar::dbEB;
    out.append(n, dark ? '1' : '0');
  }
  return out;
}

// The dump format of the reference tool: hexadecimal, the row padded with light modules to
// whole nibbles, two digits per group.
std::string Dump(std::string modules) {
  while (modules.size() % 4) modules += '0';
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < modules.size(); i += 4) {
    int v = 0;
    for (size_t b = 0; b < 4; ++b) v = v * 2 + (modules[i + b] == '1');
    if (i > 0 && i % 8 == 0) out += ' ';
    out += kHex[v];
  }
  return out;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

TEST(LinearBarcodeReference, ModuleRowsEqualTheReferenceEncoder) {
  if (!test::HaveTool("zint")) GTEST_SKIP() << "zint not installed";
  struct Case {
    BT type;
    std::string code;
    bool check;
    int factor;
    std::string zintArgs;  // the reference adds its own check characters where asked
  };
  const Case cases[] = {
      {BT::btCODE39, "ABC", false, 2, "-b 8 -d 'ABC'"},
      {BT::btCODE39, "abc", true, 2, "-b 8 --vers=1 -d 'ABC'"},
      {BT::btCODE39, "Z3 -$/+%.", true, 2, "-b 8 --vers=1 -d 'Z3 -$/+%.'"},
      {BT::btCODE93, "TEST93", false, 2, "-b 25 -d 'TEST93'"},
      {BT::btCODE93, "CODE 93-$/+%.", false, 2, "-b 25 -d 'CODE 93-$/+%.'"},
      {BT::btCODE93EX, "Test!a{~", false, 2, "-b 25 -d 'Test!a{~'"},
      {BT::btEAN13, "123456789012", true, 2, "-b 13 -d 123456789012"},
      {BT::btEAN13, "590123412345", true, 2, "-b 13 -d 590123412345"},
      {BT::btEAN8, "9638507", true, 2, "-b 13 -d 9638507"},
      {BT::btUPCA, "03600029145", true, 2, "-b 34 -d 03600029145"},
      // UPC-E check digits come from the UPC-A form; number system 1 flips the parity.
      {BT::btUPCE0, "0123456", true, 2, "-b 37 -d 0123456"},
      {BT::btUPCE0, "0123450", true, 2, "-b 37 -d 0123450"},
      {BT::btUPCE0, "0123453", true, 2, "-b 37 -d 0123453"},
      {BT::btUPCE0, "0123454", true, 2, "-b 37 -d 0123454"},
      {BT::btUPCE0, "1123450", true, 2, "-b 37 -d 1123450"},
      {BT::btUPCE0, "0654321", true, 2, "-b 37 -d 0654321"},
      {BT::btINTER_25, "1234", false, 3, "-b 3 -d 1234"},
      {BT::btINTER_25, "9876543", true, 3, "-b 3 -d 98765430"},
      {BT::btCODABAR, "1234", false, 2, "-b 18 -d 'A1234B'"},
      {BT::btCODABAR, "12:$+-./90", false, 2, "-b 18 -d 'A12:$+-./90B'"},
      // Code 11 and MSI at factor 2: narrow one module, wide two.
      {BT::btCODE11, "123-45", true, 2, "-b 1 --vers=1 -d 123-45"},
      {BT::btCODE11, "0123456789", false, 2, "-b 1 --vers=2 -d 0123456789"},
      {BT::btCODE11, "1234567890-", true, 2, "-b 1 -d 1234567890-"},  // C and K
      {BT::btMSI, "1234", true, 2, "-b 47 --vers=1 -d 1234"},
      {BT::btMSI, "80523", true, 2, "-b 47 --vers=1 -d 80523"},
      {BT::btMSI, "0123456789", false, 2, "-b 47 -d 0123456789"},
      {BT::btCODE128B, "abc", false, 2, "-b 20 -d 'abc'"},
      {BT::btCODE128C, "123456", false, 2, "-b 20 -d 123456"},
      {BT::btCODE128AUTO, "abc123456", false, 2, "-b 20 -d 'abc123456'"},
      {BT::btCODE128AUTO, "1234abc", false, 2, "-b 20 -d '1234abc'"},
      {BT::btCODE128AUTO, "Hello World", false, 2, "-b 20 -d 'Hello World'"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(TBarcode::IsValidCode(c.code, c.type, c.check, false)) << c.code;
    std::string digits;
    TQZL128AutoType auto128;
    const std::string prepared = TBarcode::PrepareBarcode(c.code, c.type, c.check, false, false, digits, auto128);
    const std::string pattern = TBarcode::FillBarPattern(prepared, c.type, auto128, false, c.check);
    const std::string expected = Trim(test::RunCommand("zint " + c.zintArgs + " --dump"));
    EXPECT_EQ(Dump(Modules(pattern, c.factor)), expected) << c.code << " prepared " << prepared;
  }
}

}  // namespace
}  // namespace pnd
