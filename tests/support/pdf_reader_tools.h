// What the tests that read PDF files with the readers people use need: node with the npm readers
// of tests/support/pdf_readers (installed by scripts/install-deps.sh) and command-line tools; the
// readers' texts of a set of files; and the judging of a reader's text against the items' texts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/text_encoding.h"
#include "support/test_scratch.h"
#include "support/test_support.h"

namespace pnd::test {

// Why those readers and aTools cannot run here; empty when they can.
inline std::string MissingPdfReaders(std::initializer_list<const char*> aTools) {
  const std::string readers = std::string(PONDARI_TEST_DATA) + "/../../support/pdf_readers/node_modules";
  namespace fs = std::filesystem;
  if (!HaveTool("node") || !fs::exists(readers + "/mupdf") || !fs::exists(readers + "/pdfjs-dist") ||
      !fs::exists(readers + "/@embedpdf/pdfium"))
    return "node or the npm PDF readers missing (bash scripts/install-deps.sh)";
  for (const char* tool : aTools)
    if (!HaveTool(tool)) return std::string(tool) + " missing (bash scripts/install-deps.sh)";
  return "";
}

// The four readers, in the order read_text.mjs's results are kept.
inline constexpr const char* kPdfReaders[] = {"poppler", "mupdf", "pdfjs", "pdfium"};
inline constexpr int kPdfReaderCount = 4;

// One reader's text of a file, page by page, or why it could not read it; and what it said on the
// console while it read the file.
struct TReaderPages {
  std::vector<std::string> pages;
  std::string error;
  std::vector<std::string> warnings;
};
// Per file, the four readers' texts.
using TPdfTexts = std::map<std::string, std::array<TReaderPages, kPdfReaderCount>>;

// Every file read by the four readers in one node process (tests/support/pdf_readers/read_text.mjs);
// aError tells why there is nothing (the readers gave no JSON).
inline TPdfTexts ReadPdfTexts(const std::vector<std::string>& aFiles, std::string* aError) {
  const std::string script = std::string(PONDARI_TEST_DATA) + "/../../support/pdf_readers/read_text.mjs";
  std::string command = "node '" + script + "'";
  for (const std::string& file : aFiles) command += " '" + file + "'";
  const std::string err = Tmp("readers.err");
  int rc = 0;
  const std::string out = RunCommand(command + " 2>'" + err + "'", &rc);
  TPdfTexts texts;
  const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    if (aError) *aError = "the readers gave no JSON (exit " + std::to_string(rc) + "): " + ReadFileBytes(err);
    return texts;
  }
  for (const std::string& file : aFiles) {
    auto& row = texts[file];
    const nlohmann::json& read = json.contains(file) ? json[file] : nlohmann::json::object();
    for (int r = 0; r < kPdfReaderCount; ++r) {
      TReaderPages& reader = row[r];
      if (read.contains("warnings") && read["warnings"].contains(kPdfReaders[r]))
        for (const auto& line : read["warnings"][kPdfReaders[r]]) reader.warnings.push_back(line.get<std::string>());
      const nlohmann::json pages = read.contains(kPdfReaders[r]) ? read[kPdfReaders[r]] : nlohmann::json();
      if (!pages.is_array()) {
        reader.error = pages.is_object() && pages.contains("error") ? pages["error"].get<std::string>() : pages.dump();
        continue;
      }
      for (const auto& page : pages) reader.pages.push_back(page.get<std::string>());
    }
  }
  return texts;
}

// How many matches pdf.js's find, as its viewer runs it, gives for each query in each file
// (tests/support/pdf_readers/find_text.mjs): per file, per query; empty, with aError telling why,
// where the script gave no JSON.
inline std::map<std::string, std::map<std::string, int>> PdfJsFinds(const std::vector<std::string>& aFiles,
                                                                    const std::vector<std::string>& aQueries,
                                                                    std::string* aError) {
  const std::string script = std::string(PONDARI_TEST_DATA) + "/../../support/pdf_readers/find_text.mjs";
  std::string command = "node '" + script + "'";
  for (const std::string& file : aFiles) command += " '" + file + "'";
  command += " --";
  for (const std::string& query : aQueries) command += " '" + query + "'";
  const std::string err = Tmp("find.err");
  int rc = 0;
  const std::string out = RunCommand(command + " 2>'" + err + "'", &rc);
  std::map<std::string, std::map<std::string, int>> found;
  const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    if (aError) *aError = "pdf.js's find gave no JSON (exit " + std::to_string(rc) + "): " + ReadFileBytes(err);
    return found;
  }
  for (const std::string& file : aFiles)
    for (const std::string& query : aQueries)
      found[file][query] = json.contains(file) && json[file].contains(query) ? json[file][query].get<int>() : -1;
  return found;
}

// Unicode's white space.
inline bool Blank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A reader's text with every white-space run one blank, trimmed; poppler's directional embeddings
// around right-to-left words (which none of the tests' texts has) left out.
inline std::u32string Folded(const std::string& aText, bool aPoppler) {
  std::u32string out;
  bool blank = false;
  for (char32_t c : Utf8ToUtf32(aText)) {
    if (aPoppler && c >= 0x202A && c <= 0x202E) continue;
    if (Blank(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += U' ';
    blank = false;
    out += c;
  }
  return out;
}

// The characters but blanks that aExpected holds and aRead lacks, and those aRead holds besides,
// each as often as it is lacking or besides.
inline void Differences(const std::u32string& aRead, const std::u32string& aExpected, std::u32string& aMissing,
                        std::u32string& aForeign) {
  std::map<char32_t, int> left;
  for (char32_t c : aExpected)
    if (c != U' ') ++left[c];
  for (char32_t c : aRead) {
    if (c == U' ') continue;
    auto it = left.find(c);
    if (it != left.end() && it->second > 0)
      --it->second;
    else
      aForeign += c;
  }
  for (const auto& [c, count] : left) aMissing.append(static_cast<size_t>(count), c);
}

// Whether a character belongs to emoji sequences: pictographs, flags' regional indicators, skin
// tones, keycaps' and sequences' joiners and selectors.
inline bool EmojiPart(char32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || c == 0x200D || c == 0xFE0F || c == 0x20E3;
}

// The emoji sequences of a text: its longest runs of emoji parts.
inline std::vector<std::u32string> EmojiRuns(const std::u32string& aText) {
  std::vector<std::u32string> runs;
  for (size_t i = 0; i < aText.size();) {
    if (!EmojiPart(aText[i])) {
      ++i;
      continue;
    }
    size_t e = i;
    while (e < aText.size() && EmojiPart(aText[e])) ++e;
    runs.push_back(aText.substr(i, e - i));
    i = e;
  }
  return runs;
}

// Whether every emoji sequence that aRead holds is one of aExpected's, whole and in order (a flag
// whose letters come the other way round is another country's).
inline bool EmojiWhole(const std::u32string& aRead, const std::u32string& aExpected) {
  const std::vector<std::u32string> expected = EmojiRuns(aExpected);
  for (const std::u32string& run : EmojiRuns(aRead))
    if (std::find(expected.begin(), expected.end(), run) == expected.end()) return false;
  return true;
}

// Hex code points of a text, for a failure message.
inline std::string CodePoints(const std::u32string& aText) {
  std::string out;
  char buffer[16];
  for (char32_t c : aText) {
    std::snprintf(buffer, sizeof buffer, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buffer;
  }
  return out;
}

// A word as poppler gives it (pdftotext -bbox-layout): its text and its box in points, from the
// page's top left corner.
struct TPopplerWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Poppler's words on page aPage (1 first) of aFile, in the order it reads them; aError tells why
// there are none where pdftotext failed or wrote what is not its word list.
inline std::vector<TPopplerWord> PopplerWords(const std::string& aFile, int aPage = 1, std::string* aError = nullptr) {
  int rc = 0;
  const std::string page = std::to_string(aPage);
  const std::string out = RunCommand("pdftotext -enc UTF-8 -bbox-layout -f " + page + " -l " + page + " '" + aFile +
                                         "' - 2>/dev/null",
                                     &rc);
  std::vector<TPopplerWord> words;
  if (rc != 0 || out.find("<page ") == std::string::npos) {
    if (aError) *aError = "pdftotext -bbox-layout failed (exit " + std::to_string(rc) + ")";
    return words;
  }
  // <word xMin="1.0" yMin="2.0" xMax="3.0" yMax="4.0">text</word>, the text with XML's escapes.
  for (size_t at = out.find("<word "); at != std::string::npos; at = out.find("<word ", at + 1)) {
    TPopplerWord word;
    const size_t open = out.find('>', at), close = out.find("</word>", at);
    if (open == std::string::npos || close == std::string::npos || close < open ||
        std::sscanf(out.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &word.xMin, &word.yMin,
                    &word.xMax, &word.yMax) != 4) {
      if (aError) *aError = "pdftotext -bbox-layout wrote a word that does not read: " + out.substr(at, 200);
      return {};
    }
    const std::string raw = out.substr(open + 1, close - open - 1);
    static const std::pair<const char*, char> kEscapes[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
                                                            {"&amp;", '&'}};
    for (size_t i = 0; i < raw.size();) {
      bool escaped = false;
      for (const auto& [name, c] : kEscapes)
        if (raw.compare(i, std::char_traits<char>::length(name), name) == 0) {
          word.text += c;
          i += std::char_traits<char>::length(name);
          escaped = true;
          break;
        }
      if (!escaped) word.text += raw[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace pnd::test
