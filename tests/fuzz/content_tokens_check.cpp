/*
 * Checks two ways of reading PDF content against an independent reading of the same bytes and
 * describes the first disagreement as text. One walk steps the lexer and qpdf's tokenizer
 * together, token for token. The other takes the lexer as its measure: it gathers operands until a
 * word arrives, then asks the operator reader for its next operator and compares the two. Both
 * walks hold the readers in lockstep, so each round relies on the earlier ones having ended at the
 * same place.
 */
#include "tests/fuzz/content_tokens_check.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include "render/pdf/pdf_content_lexer.h"

namespace pnd::fuzz {

namespace {

using K = pdfedit::TContentTokenKind;
using Q = QPDFTokenizer;

// Brings qpdf's types into the lexer's kinds so the two can be compared directly. A type with no
// case of its own becomes kBad, which ends the walk just as a bad token does.
K KindOf(Q::token_type_e aType) {
  switch (aType) {
    case Q::tt_eof: return K::kEnd;
    case Q::tt_integer: return K::kInteger;
    case Q::tt_real: return K::kReal;
    case Q::tt_name: return K::kName;
    case Q::tt_string: return K::kString;
    case Q::tt_bool: return K::kBool;
    case Q::tt_null: return K::kNull;
    case Q::tt_word: return K::kWord;
    case Q::tt_array_open: return K::kArrayOpen;
    case Q::tt_array_close: return K::kArrayClose;
    case Q::tt_dict_open: return K::kDictOpen;
    case Q::tt_dict_close: return K::kDictClose;
    case Q::tt_brace_open: return K::kBraceOpen;
    case Q::tt_brace_close: return K::kBraceClose;
    case Q::tt_inline_image: return K::kInlineImage;
    default: return K::kBad;
  }
}

std::string At(const char* aWhat, size_t aOffset) { return std::string(aWhat) + " at " + std::to_string(aOffset); }

}  // namespace

std::string ContentTokensDiffer(const std::string& aData) {
  // The buffer borrows aData's memory, and the source borrows the buffer, so both must outlive the
  // loop. Offsets from either reader therefore count from the same first byte.
  Buffer view(reinterpret_cast<unsigned char*>(const_cast<char*>(aData.data())), aData.size());
  const auto source = std::make_shared<BufferInputSource>("content", &view);
  Q tokenizer;
  // Makes the end of the data a token type of its own; otherwise it would count as an error and
  // could not match kEnd.
  tokenizer.allowEOF();
  pdfedit::TContentLexer lexer(aData);
  for (;;) {
    // The last argument lets a bad token come back as a token where qpdf would otherwise throw.
    const Q::Token token = tokenizer.readToken(source, "content", true);
    const K kind = KindOf(token.getType());
    const pdfedit::TContentToken mine = lexer.Next();
    if (mine.kind != kind) {
      return At("kinds differ", mine.begin) + ": qpdf " + std::to_string(static_cast<int>(kind)) + ", lexer " +
             std::to_string(static_cast<int>(mine.kind));
    }
    // Checked after the kinds, so both readers have to stop in the same round. The places of an
    // end or bad token are not compared.
    if (kind == K::kEnd || kind == K::kBad) return {};
    const auto begin = static_cast<size_t>(source->getLastOffset()), end = static_cast<size_t>(source->tell());
    if (mine.begin != begin || mine.end != end)
      return At("places differ", begin) + ": qpdf to " + std::to_string(end) + ", lexer " +
             std::to_string(mine.begin) + " to " + std::to_string(mine.end);
    const std::string_view bytes = lexer.Bytes(mine);
    // Compared decoded, since qpdf's value has its # escapes resolved: /A#42 must come out as /AB.
    if (kind == K::kName && pdfedit::ContentName(bytes) != token.getValue()) return At("names differ", begin);
    if (kind == K::kString) {
      // The raw bytes include the delimiters and escapes, so their length is room enough: (abc)
      // takes 5 bytes and decodes to 3, to which the returned count then cuts the buffer.
      std::string value(bytes.size(), '\0');
      value.resize(pdfedit::ContentStringBytes(bytes, value.data(), value.size()));
      if (value != token.getValue()) return At("strings differ", begin);
      // (The count is the same whatever part of the bytes is asked for.)
      char two[2];
      if (pdfedit::ContentStringBytes(bytes, two, sizeof two) != value.size()) return At("string counts differ", begin);
    }
    if ((kind == K::kWord || kind == K::kInteger || kind == K::kReal || kind == K::kBool) && bytes != token.getValue())
      return At("values differ", begin);
    if (kind == K::kWord && token.getValue() == "ID") {
      // The image's data: qpdf's walk reads the blank after ID, then the data through EI.
      pdfedit::TContentToken image;
      // Must come before the tokenizer is moved into the image, and a declined image counts as
      // agreement here.
      if (!lexer.InlineImage(mine, image)) return {};
      char blank = 0;
      source->read(&blank, 1);
      tokenizer.expectInlineImage(source);
      const Q::Token data = tokenizer.readToken(source, "content", true);
      if (data.getType() != Q::tt_inline_image) return At("qpdf reads no inline image", image.begin);
      const auto dataEnd = static_cast<size_t>(source->tell());
      if (image.end != dataEnd) return At("inline images end apart", image.begin) + ": qpdf at " + std::to_string(dataEnd) + ", lexer at " + std::to_string(image.end);
    }
  }
}

// Arrays and dictionaries are folded into single operands, so [(a) 5] TJ is one operand spanning
// bytes 0 to 7, with the operator starting at 0.
std::string ContentOperatorsDiffer(const std::string& aData) {
  using pdfedit::TContentOperators;
  using pdfedit::TContentToken;
  pdfedit::TContentLexer lexer(aData);
  TContentOperators operators(aData);
  std::vector<TContentToken> operands;
  size_t start = 0;
  int depth = 0;
  TContentToken open;
  const auto same = [](const TContentToken& a, const TContentToken& b) {
    return a.kind == b.kind && a.begin == b.begin && a.end == b.end;
  };
  for (;;) {
    const TContentToken t = lexer.Next();
    if (t.kind == K::kEnd || t.kind == K::kBad) {
      if (operators.Next()) return At("an operator past the tokens' end", operators.Word().begin);
      // Operands left over with no operator still count as a complete read; an open array or
      // dictionary, or a bad token, does not.
      if (operators.Complete() != (t.kind == K::kEnd && depth == 0)) return At("ends differ", t.begin);
      return {};
    }
    // Without operands this is the operator's own first byte.
    if (operands.empty() && depth == 0) start = t.begin;
    if (t.kind == K::kArrayOpen || t.kind == K::kDictOpen) {
      // One depth serves both bracket kinds, so it does not check that a closing bracket matches
      // its opener.
      if (depth++ == 0) open = t;
      continue;
    }
    if (t.kind == K::kArrayClose || t.kind == K::kDictClose) {
      if (depth == 0) break;  // (no content past here)
      if (--depth == 0) operands.push_back({open.kind, open.begin, t.end});
      continue;
    }
    // Words inside a bracket are part of the operand and never count as operators.
    if (depth > 0) continue;
    if (t.kind != K::kWord) {
      operands.push_back(t);
      continue;
    }
    if (!operators.Next()) return At("an operator missed", t.begin);
    if (!same(operators.Word(), t) || operators.Op() != pdfedit::TContentLexer::Op(lexer.Bytes(t)))
      return At("operators differ", t.begin);
    if (operators.Start() != start) return At("operators start apart", t.begin);
    if (operators.Count() != operands.size()) return At("operand counts differ", t.begin);
    // Operands beyond kKept are covered only by the count above.
    for (size_t i = 0; i < std::min(operands.size(), TContentOperators::kKept); ++i)
      if (!same(operators.Operand(i), operands[i])) return At("operands differ", operands[i].begin);
    operands.clear();
    TContentToken image;
    // Unlike in the token walk, a declined image goes on to the checks below, where the operator
    // reader must have stopped too and must not report a complete read.
    if (lexer.Bytes(t) == "ID" && !lexer.InlineImage(t, image)) break;
  }
  if (operators.Next()) return At("an operator past the content's end", operators.Word().begin);
  if (operators.Complete()) return "read to its end where it cannot be";
  return {};
}

}  // namespace pnd::fuzz
