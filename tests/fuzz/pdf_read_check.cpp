/*
 * Reads a PDF through qpdf with recovery off and gathers into one TPdfRead what a caller can
 * compare between two files. ReadPdf first decodes the streams of the whole file, then takes each
 * page in turn: TMarks collects marked texts and text objects, Tokens checks operators and
 * numbers, and MapTexts reads the fonts' to-Unicode maps. The fonts come after the page's content
 * because OnlyLineBounds judges a blank font by the text objects TMarks has recorded. An exception
 * ends the reading, but what was gathered before it stays in the result beside the problem.
 */
#include "tests/fuzz/pdf_read_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

namespace pnd::fuzz {

namespace {

// Tokens reports a word outside this set as a strange operator. The comparison is exact, so case
// matters.
const std::set<std::string> kOperators = {
    "b",  "B",  "b*", "B*", "BDC", "BI", "BMC", "BT", "BX", "c",  "cm", "CS", "cs", "d",  "d0", "d1", "Do", "DP",
    "EI", "EMC", "ET", "EX", "f",  "F",  "f*", "G",  "g",  "gs", "h",  "i",  "ID", "j",  "J",  "K",  "k",  "l",
    "m",  "M",  "MP", "n",  "q",  "Q",  "re", "RG", "rg", "ri", "s",  "S",  "SC", "sc", "SCN", "scn", "sh", "T*",
    "Tc", "Td", "TD", "Tf", "Tj", "TJ", "TL", "Tm", "Tr", "Ts", "Tw", "Tz", "v",  "w",  "W",  "W*", "y",  "'",
    "\""};

// The size is passed explicitly because stream data may hold zero bytes.
std::string Bytes(const std::shared_ptr<Buffer>& aBuffer) {
  return std::string(reinterpret_cast<const char*>(aBuffer->getBuffer()), aBuffer->getSize());
}

// A text string's UTF-16 (a byte-order mark, else each byte as its character).
std::u16string Utf16(const std::string& aBytes) {
  std::u16string out;
  if (aBytes.size() >= 2 && static_cast<unsigned char>(aBytes[0]) == 0xFE && static_cast<unsigned char>(aBytes[1]) == 0xFF) {
    // Starts after the mark and takes whole pairs only: FE FF 00 48 05 gives "H", and the odd last
    // byte is dropped.
    for (size_t i = 2; i + 1 < aBytes.size(); i += 2)
      out += static_cast<char16_t>((static_cast<unsigned char>(aBytes[i]) << 8) | static_cast<unsigned char>(aBytes[i + 1]));
  } else {
    // Going through unsigned char keeps a byte such as 0xE9 as U+00E9 where char is signed,
    // instead of widening it to U+FFE9.
    for (char c : aBytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  return out;
}

// Hex digits as UTF-16 units, four to a unit.
std::u16string HexUnits(const std::string& aHex) {
  std::u16string out;
  unsigned value = 0;
  int digits = 0;
  for (char h : aHex) {
    const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
    // Spaces and other characters between the digits are skipped and do not end a unit.
    if (v < 0) continue;
    value = (value << 4) | static_cast<unsigned>(v);
    // A unit is emitted at its fourth digit, so "D83DDCE6" gives the two surrogates of U+1F4E6,
    // while a rest of fewer than four digits is dropped.
    if (++digits == 4) out += static_cast<char16_t>(value), value = 0, digits = 0;
  }
  return out;
}

// The destinations of a to-Unicode map's bfchar entries and the first of its bfrange entries.
void MapTexts(const std::string& aMap, std::vector<std::u16string>& aOut) {
  // The latest word read decides how the strings after it are grouped.
  std::string section;
  std::vector<std::string> hex;
  for (size_t i = 0; i < aMap.size();) {
    if (aMap[i] == '<') {
      const size_t end = aMap.find('>', i);
      // An unclosed string ends the reading; the texts found so far are kept.
      if (end == std::string::npos) return;
      hex.push_back(aMap.substr(i + 1, end - i - 1));
      i = end + 1;
      // A bfchar entry is a code and its text, so <01> <0048> gives "H"; a bfrange entry is first
      // code, last code and first text, so <01> <03> <0041> gives only "A". After any other word
      // the size is 0, and strings merely collect until the next word clears them.
      const size_t entry = section == "beginbfchar" ? 2 : section == "beginbfrange" ? 3 : 0;
      if (entry && hex.size() == entry) aOut.push_back(HexUnits(hex.back())), hex.clear();
    } else if (std::isalpha(static_cast<unsigned char>(aMap[i]))) {
      size_t j = i;
      while (j < aMap.size() && std::isalpha(static_cast<unsigned char>(aMap[j]))) ++j;
      section = aMap.substr(i, j - i);
      hex.clear();
      i = j;
    } else {
      if (aMap[i] == '[' || aMap[i] == ']') hex.clear();
      ++i;
    }
  }
}

// The operators and numbers of a content stream, token by token, as a reader meets them.
void Tokens(const std::string& aContent, TPdfRead& aRead) {
  // The view does not copy the bytes, so aContent must outlive the input source; the cast only
  // satisfies Buffer's constructor.
  Buffer view(reinterpret_cast<unsigned char*>(const_cast<char*>(aContent.data())), aContent.size());
  const auto input = std::make_shared<BufferInputSource>("content", &view);
  QPDFTokenizer tokenizer;
  // Without this the end of the content would come back as an error and not as its own token type.
  tokenizer.allowEOF();
  for (;;) {
    const QPDFTokenizer::Token t = tokenizer.readToken(input, "content", true, 0);
    const auto type = t.getType();
    if (type == QPDFTokenizer::tt_eof) return;
    // Bad tokens are returned, not thrown, because readToken is told to allow them. The first one
    // ends this stream, and an earlier problem is not overwritten.
    if (type == QPDFTokenizer::tt_bad) {
      aRead.numbersSound = false;
      if (aRead.problem.empty()) aRead.problem = "a token no reader takes in a page's content";
      return;
    }
    if (type == QPDFTokenizer::tt_word) {
      if (!kOperators.count(t.getValue())) aRead.strangeOperators.insert(t.getValue());
      // Inline image data is arbitrary bytes. Reading it as one token keeps those bytes from being
      // taken for operators or numbers.
      if (t.getValue() == "ID") {
        tokenizer.expectInlineImage(input);
        tokenizer.readToken(input, "content", true, 0);
      }
    } else if (type == QPDFTokenizer::tt_real || type == QPDFTokenizer::tt_integer) {
      const double v = std::strtod(t.getValue().c_str(), nullptr);
      // A number of 400 digits becomes infinite and fails the first test; one of 40 digits is
      // still finite as a double but fails the second.
      if (!std::isfinite(v) || std::abs(v) > 3.4e38) aRead.numbersSound = false;
    }
  }
}

// One text object of a page's content: the font (resource name) it shows its text in, where it
// shows one font only, and how many strings it shows.
struct TTextObject {
  std::string font;
  bool oneFont = true;
  int shows = 0;
};

// Operands come before their operator in a content stream, so they are held until the operator
// arrives and dropped once it is handled. It keeps a reference to the TPdfRead, which must outlive
// it.
class TMarks : public QPDFObjectHandle::ParserCallbacks {
 public:
  // aProperties: the page's named properties (marks may name theirs).
  TMarks(TPdfRead& aRead, QPDFObjectHandle aProperties) : fRead(aRead), fProperties(aProperties) {}
  void handleObject(QPDFObjectHandle aObject) override {
    if (!aObject.isOperator()) {
      fOperands.push_back(aObject);
      return;
    }
    const std::string op = aObject.getOperatorValue();
    if (op == "BDC" && fOperands.size() == 2) {
      QPDFObjectHandle properties = fOperands[1];
      if (properties.isName() && fProperties.isDictionary()) properties = fProperties.getKey(properties.getName());
      QPDFObjectHandle text = properties.isDictionary() ? properties.getKey("/ActualText") : QPDFObjectHandle();
      if (text.isString()) fRead.texts.push_back(Utf16(text.getStringValue()));
    }
    if (op == "BT") {
      // The font carries over from earlier text objects, since a new one may show text without a
      // Tf of its own.
      objects.push_back({fFont, true, 0});
    } else if (op == "Tf" && fOperands.size() == 2 && fOperands[0].isName()) {
      fFont = fOperands[0].getName();
      if (!objects.empty()) {
        TTextObject& o = objects.back();
        // Changing font before the first show does no harm. After a show, a different font clears
        // the flag for good, even if nothing is shown in that font.
        o.oneFont = o.oneFont && (o.shows == 0 || o.font == fFont);
        o.font = fFont;
      }
    } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
      if (objects.empty()) objects.push_back({fFont, true, 0});
      // Counts show operators: a TJ adds one however many strings its array holds.
      ++objects.back().shows;
    }
    fOperands.clear();
  }
  void handleEOF() override {}

  std::vector<TTextObject> objects;  // in the order shown

 private:
  TPdfRead& fRead;
  QPDFObjectHandle fProperties;
  std::vector<QPDFObjectHandle> fOperands;
  std::string fFont;
};

// Whether aFont is of the pictures' kind: a Type 3 font whose one glyph is the layer's.
bool PictureFont(QPDFObjectHandle aFont) {
  if (!aFont.isDictionary() || !aFont.getKey("/Subtype").isNameAndEquals("/Type3")) return false;
  QPDFObjectHandle procs = aFont.getKey("/CharProcs");
  return procs.isDictionary() && procs.hasKey("/PndPicture") && procs.getKeys().size() == 1;
}

// Whether every text object of aObjects in aBlank follows a picture's text (in a picture font
// other than aBlank) as the first or second after it, showing one blank.
bool OnlyLineBounds(const std::vector<TTextObject>& aObjects, const std::string& aBlank, const std::set<std::string>& aPictures) {
  // With P a picture's text and B the blank, P B B passes, but in P B B B the last has a blank
  // both one and two places before it and fails. If no text object uses aBlank, the result is
  // true.
  for (size_t i = 0; i < aObjects.size(); ++i) {
    if (aObjects[i].font != aBlank) continue;
    const auto picture = [&](size_t k) {
      return aObjects[k].oneFont && aObjects[k].font != aBlank && aPictures.count(aObjects[k].font) > 0;
    };
    const bool first = i >= 1 && picture(i - 1);
    const bool second = i >= 2 && aObjects[i - 1].font == aBlank && picture(i - 2);
    if (!aObjects[i].oneFont || aObjects[i].shows != 1 || !(first || second)) return false;
  }
  return true;
}

}  // namespace

TPdfRead ReadPdf(const std::string& aPdf) {
  TPdfRead read;
  QPDF pdf;
  // Only the printing is suppressed; qpdf still collects the warnings, which are asked for at the
  // end.
  pdf.setSuppressWarnings(true);
  try {
    // With recovery on, qpdf would try to rebuild a damaged cross-reference table and the damage
    // could pass as readable.
    pdf.setAttemptRecovery(false);
    pdf.processMemoryFile("the PDF file", aPdf.data(), aPdf.size());
    // Streams decoded where their filters are general ones (images keep theirs).
    const std::set<std::string> general = {"/FlateDecode", "/Fl", "/LZWDecode", "/LZW", "/ASCIIHexDecode", "/AHx",
                                           "/ASCII85Decode", "/A85", "/RunLengthDecode", "/RL"};
    // Goes over all objects, not just those the pages use, so damaged data in an unused stream
    // also shows as a problem.
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
      if (!object.isStream()) continue;
      QPDFObjectHandle filter = object.getDict().getKey("/Filter");
      // A stream without a filter counts as decodable; an array does only if every filter in it is
      // general. Asking qpdf to decode [/FlateDecode /DCTDecode] at this level would throw, so
      // such a stream is read raw.
      bool decodes = true;
      if (filter.isName()) decodes = general.count(filter.getName()) > 0;
      if (filter.isArray())
        for (QPDFObjectHandle f : filter.aitems()) decodes = decodes && f.isName() && general.count(f.getName()) > 0;
      if (decodes)
        object.getStreamData(qpdf_dl_generalized);
      else
        object.getRawStreamData();
    }
    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    read.pages = pages.size();
    for (QPDFObjectHandle page : pages) {
      QPDFPageObjectHelper helper(page);
      QPDFObjectHandle resources = page.getKey("/Resources");
      TMarks marks(read, resources.isDictionary() ? resources.getKey("/Properties") : QPDFObjectHandle());
      helper.parseContents(&marks);
      QPDFObjectHandle contents = page.getKey("/Contents");
      std::vector<QPDFObjectHandle> streams;
      if (contents.isStream()) streams.push_back(contents);
      if (contents.isArray())
        for (QPDFObjectHandle item : contents.aitems())
          if (item.isStream()) streams.push_back(item);
      // Added even for a page without content, so that the index in contents stays the page's
      // index.
      read.contents.emplace_back();
      for (QPDFObjectHandle stream : streams) {
        const std::string content = Bytes(stream.getStreamData(qpdf_dl_generalized));
        // Each stream is tokenized by itself before joining, so no token is taken to run on into
        // the next stream.
        Tokens(content, read);
        read.contents.back() += content;
      }
      QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
      if (!fonts.isDictionary()) continue;
      // The picture fonts' names must be complete before the second pass, which may meet a blank
      // font before the picture font it follows.
      std::set<std::string> pictures;
      for (auto [name, font] : fonts.ditems())
        if (PictureFont(font)) pictures.insert(name);
      for (auto [name, font] : fonts.ditems()) {
        QPDFObjectHandle map = font.isDictionary() ? font.getKey("/ToUnicode") : QPDFObjectHandle();
        if (!map.isStream()) continue;
        std::vector<std::u16string> texts;
        MapTexts(Bytes(map.getStreamData(qpdf_dl_generalized)), texts);
        // A font that maps only to one blank and only bounds picture lines is counted in
        // lineBounds, and its blank is left out of texts. If any of its uses is out of place, the
        // blank is listed like any other text.
        if (pictures.count(name) && texts == std::vector<std::u16string>{u" "} && OnlyLineBounds(marks.objects, name, pictures)) {
          for (const TTextObject& o : marks.objects) read.lineBounds += o.font == name;
          continue;
        }
        read.texts.insert(read.texts.end(), texts.begin(), texts.end());
      }
    }
  } catch (const std::exception& e) {
    if (read.problem.empty()) read.problem = e.what();
  }
  // Warnings count only if nothing worse was noted, and the first one stands for all.
  if (read.problem.empty() && pdf.anyWarnings()) read.problem = pdf.getWarnings().front().what();
  return read;
}

// Matches a whole entry, not a part of one: "H" is not found in an entry "Hi".
bool HoldsText(const TPdfRead& aRead, const std::u16string& aText) {
  return std::find(aRead.texts.begin(), aRead.texts.end(), aText) != aRead.texts.end();
}

}  // namespace pnd::fuzz
