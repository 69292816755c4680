// A lexer of PDF content streams for the text layer's page walk: tokens are byte ranges of the
// stream itself (nothing is copied or allocated per token), numbers, names and strings are read
// from them only where the walk needs their values. It reads tokens as qpdf's tokenizer does
// (without blanks and comments), so that a page reads the same whichever of the two reads it;
// where a stream holds what it cannot be sure of (a bad token, an inline image whose end is not
// plain), it says so and the page is left as it was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pnd::pdfedit {

enum class TContentTokenKind : uint8_t {
  kEnd,          // the stream's end
  kBad,          // no token of PDF syntax (a stray ")" or ">", a string or comment cut short, ...)
  kInteger,
  kReal,
  kName,         // with its slash, #xx escapes as written
  kString,       // a literal string with its parentheses, or a hexadecimal string with its brackets
  kBool,
  kNull,
  kWord,         // an operator, or any other run of regular characters
  kArrayOpen,
  kArrayClose,
  kDictOpen,
  kDictClose,
  kBraceOpen,
  kBraceClose,
  kInlineImage,  // an inline image's data, from after the blank that ends ID up to its EI
};

struct TContentToken {
  TContentTokenKind kind = TContentTokenKind::kEnd;
  size_t begin = 0, end = 0;  // the token's bytes in the stream
};

class TContentLexer {
 public:
  explicit TContentLexer(std::string_view aData) : fData(aData) {}
  // The next token; kEnd at the stream's end (and from then on).
  TContentToken Next();
  // After the operator ID (aId), the inline image's data up to its EI as one token (EI is the next).
  // False where the data's end is not plain: ID must be followed by one blank, and the data (not
  // empty) holds no "EI" before the one that ends it, which stands between blanks (or at the
  // stream's end) and is followed by tokens that read as content. Readers that look for the end otherwise
  // (by the image's size, or past an EI whose next tokens look odd) then agree.
  bool InlineImage(const TContentToken& aId, TContentToken& aImage);
  size_t Offset() const { return fAt; }
  std::string_view Data() const { return fData; }
  std::string_view Bytes(const TContentToken& aToken) const { return fData.substr(aToken.begin, aToken.end - aToken.begin); }

  // A word's operator code: its first three bytes, packed (0 for a longer word), to dispatch on
  // without comparing strings.
  static constexpr uint32_t Op(std::string_view aWord) {
    if (aWord.empty() || aWord.size() > 3) return 0;
    uint32_t code = 0;
    for (char c : aWord) code = (code << 8) | static_cast<unsigned char>(c);
    return code;
  }

 private:
  friend class TContentOperators;
  TContentToken Read();

  std::string_view fData;
  size_t fAt = 0;
};

// A content stream read operator by operator, as the page walk reads it: each operator's word with
// its operands, an array or a dictionary one operand (its inner tokens passed over), and after
// ID the inline image's data passed over (InlineImage). Only the first kKept operands are kept;
// the others are counted.
class TContentOperators {
 public:
  static constexpr size_t kKept = 6;
  explicit TContentOperators(std::string_view aData) : fLexer(aData) {}
  // The next operator: false at the stream's end, or where it reads as no content (a bad token,
  // an array or dictionary closed that was not open, an inline image whose end is not plain):
  // then Complete() tells which.
  bool Next();
  // The stream read to its end, every array and dictionary in it closed.
  bool Complete() const { return fComplete; }
  // The operator: its word, and its code (TContentLexer::Op).
  const TContentToken& Word() const { return fWord; }
  uint32_t Op() const { return fOp; }
  // Where its first operand begins (its word, without one).
  size_t Start() const { return fStart; }
  // Its operands: how many, and the first kKept (an array or dictionary as its opening token's
  // kind, from its opening to its closing bracket).
  size_t Count() const { return fCount; }
  const TContentToken& Operand(size_t aIndex) const { return fOperands[aIndex]; }
  std::string_view Bytes(const TContentToken& aToken) const { return fLexer.Bytes(aToken); }

 private:
  TContentLexer fLexer;
  TContentToken fWord, fOperands[kKept + 1];  // (the last the place of those not kept)
  uint32_t fOp = 0;
  size_t fStart = 0, fCount = 0;
  bool fDone = false, fComplete = false;
};

// An integer or real token's value, read exactly as written (a sign, digits and at most one point):
// false where it does not read so (beyond a double's range).
bool ContentNumber(std::string_view aBytes, double& aValue);
// A string token's bytes as the string holds them (escapes and hexadecimal digits read): the
// first aCapacity of them written to aOut, their whole count returned.
size_t ContentStringBytes(std::string_view aBytes, char* aOut, size_t aCapacity);
// A name token's name with its slash, #xx escapes read (a "#" not followed by two hexadecimal
// digits stands as a zero byte, as in qpdf's tokens).
std::string ContentName(std::string_view aBytes);

}  // namespace pnd::pdfedit
