// The engine behind every linear barcode: validity, preparation (check characters, subset choice,
// full-ASCII expansion), element patterns, widths and the digit positions of EAN and UPC symbols.
//
// Codes are 8-bit strings in Windows-1252. A pattern holds one character per bar or space:
//   bars   N 1 module, M wide (module x factor), D 2, T 3, W 4, F 1.5 modules,
//          9 guard bar (1 module, drawn longer when the digits are shown),
//          A / B / C short bars of 1 module, wide, 2 modules;
//   spaces 1 and 5 one module, 6 wide, 2 two, 3 and 8 three, 7 1.5, 4 and e (end spaces) 4 and 1.
// The class keeps no state; every operation may run on several threads at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/enums.h"
#include "foundation/records.h"  // TDigitControl: the code with its check characters, and them alone

namespace pnd {

class TBarcode {
 public:
  TBarcode() = delete;

  // Whether aCode can be encoded in aType (see the symbology notes in the implementation). The
  // empty code passes every character test. EAN-13, EAN-8, UPC-A and UPC-E without aCheckSum
  // need the full length and the right check digit as the last digit.
  static bool IsValidCode(std::string_view aCode, TQZLBarType aType, bool aCheckSum,
                          bool aIgnoreParentheses);

  // The string that is encoded and shown: check characters appended, letters upper-cased,
  // parentheses removed, leading zeros added. aDigitCtrl receives the check characters (empty when
  // none are added) and aAuto128 the Code 128 subset sequence (at128None for every type but the
  // two automatic ones). aIsPolyText has no effect. Call only with a code that passed IsValidCode.
  static std::string PrepareBarcode(std::string_view aOrgCode, TQZLBarType aType, bool aCheckSum,
                                    bool aIgnoreParentheses, bool aIsPolyText,
                                    std::string& aDigitCtrl, TQZL128AutoType& aAuto128);

  static TDigitControl CheckSumMod(std::string_view aCode, TQZLCheckType aCheck);

  // The symbology's name as messages give it ("EAN-13", "Code 128 Auto").
  static const char* SymbologyName(TQZLBarType aType);

  // The element pattern of a prepared code. Guards use the long bar 9 when aShowNumber is set.
  // aHasCheckChar tells a full-ASCII Code 39 pattern that the last character of aCode is the
  // check character PrepareBarcode appended (pass the check flag given to PrepareBarcode); it is
  // then written as one Code 39 character instead of being expanded. Other types ignore it.
  // Raises EArgumentOutOfRangeException for a code that the type cannot encode.
  // aFnc1Before lists positions of aCode (ascending, inside the code) before which a GS1-128
  // symbol (the four EAN 128 types) gets an FNC1 as field separator; other types ignore it.
  static std::string FillBarPattern(std::string_view aCode, TQZLBarType aType,
                                    TQZL128AutoType aAuto128, bool aShowNumber,
                                    bool aHasCheckChar, std::span<const size_t> aFnc1Before = {});

  // Whether a GS1 element string of application identifier aAI has a length that the identifier's
  // first two digits predefine; every other one ends with a separator unless it is the last.
  static bool Gs1PredefinedLength(std::string_view aAI);

  // Decodes one pattern character; any other character leaves both outputs unchanged.
  static void FillBarData(char aElement, TQZLDrawWidth& aWidth, TQZLDrawBar& aKind);

  // Total width in base units; 60 modules when aIsValid is false. The wide element is
  // Round(aBarWidth x aFactor), 1.5 modules is (3 x aBarWidth) div 2. Raises ERangeError when
  // the width does not fit in 32 bits.
  static int32_t BarCodeWidth(std::string_view aPattern, int32_t aBarWidth, float aFactor,
                              bool aIsValid);

  // Running widths (single precision) after given elements of a pattern: EAN-13 after 15 and 44,
  // EAN-8 after 11 and 32, UPC-A after 15, 44 and 59, UPC-E after 15 and 33. Outputs whose
  // element the pattern does not reach keep their values.
  static void Ean13Pos(std::string_view aPattern, float aModule, float aFactor, float& aText1,
                       float& aText2);
  static void Ean8Pos(std::string_view aPattern, float aModule, float aFactor, float& aText1,
                      float& aText2);
  static void UPCAPos(std::string_view aPattern, float aModule, float aFactor, float& aText1,
                      float& aText2, float& aText3);
  static void UPCEPos(std::string_view aPattern, float aModule, float aFactor, float& aText1,
                      float& aText2);

  // UTF-8 text with the accented vowels áéíóú and ÁÉÍÓÚ replaced by their plain letters.
  static std::string RemoveAccented(std::string_view aText);

  static void UpperCase(std::string& aCode);
  static bool IsLowCaseLetter(char aChar);

  // Character classes; each answers whether every character of the code lies in the class.
  static bool OnlyNumber(std::string_view aCode);
  static bool OnlyNumberParentheses(std::string_view aCode);
  static bool OnlyCode39(std::string_view aCode);
  static bool OnlyCode39Ex(std::string_view aCode);
  static bool OnlyCode93(std::string_view aCode);
  static bool OnlyCode93Ex(std::string_view aCode);
  static bool OnlyCodabar(std::string_view aCode);
  static bool OnlyCode11(std::string_view aCode);
  static bool OnlyEan128A(std::string_view aCode);
  static bool OnlyEan128B(std::string_view aCode);
  static bool ValidCode128Auto(std::string_view aCode);
};

}  // namespace pnd
