#include "tests/fuzz/content_tokens_check.h"

#include <memory>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include "render/pdf/pdf_content_lexer.h"

namespace pnd::fuzz {

namespace {

using K = pdfedit::TContentTokenKind;
using Q = QPDFTokenizer;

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
  Buffer view(reinterpret_cast<unsigned char*>(const_cast<char*>(aData.data())), aData.size());
  const auto source = std::make_shared<BufferInputSource>("content", &view);
  Q tokenizer;
  tokenizer.allowEOF();
  pdfedit::TContentLexer lexer(aData);
  for (;;) {
    const Q::Token token = tokenizer.readToken(source, "content", true);
    const K kind = KindOf(token.getType());
    const pdfedit::TContentToken mine = lexer.Next();
    if (mine.kind != kind) {
      return At("kinds differ", mine.begin) + ": qpdf " + std::to_string(static_cast<int>(kind)) + ", lexer " +
             std::to_string(static_cast<int>(mine.kind));
    }
    if (kind == K::kEnd || kind == K::kBad) return {};
    const auto begin = static_cast<size_t>(source->getLastOffset()), end = static_cast<size_t>(source->tell());
    if (mine.begin != begin || mine.end != end)
      return At("places differ", begin) + ": qpdf to " + std::to_string(end) + ", lexer " +
             std::to_string(mine.begin) + " to " + std::to_string(mine.end);
    const std::string_view bytes = lexer.Bytes(mine);
    if (kind == K::kName && pdfedit::ContentName(bytes) != token.getValue()) return At("names differ", begin);
    if (kind == K::kString) {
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

}  // namespace pnd::fuzz
