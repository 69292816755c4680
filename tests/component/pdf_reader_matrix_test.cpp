// What the PDF readers people use get back from the engine's PDF files: poppler (pdftotext, the
// Linux desktop viewers), MuPDF, pdf.js (Firefox) and PDFium (Chromium), the last three as their
// npm wasm builds run by node (tests/support/pdf_readers, installed by scripts/install-deps.sh).
// Each text is one item on a page of its own (the logo case adds a picture), written three ways:
// the page export, the fitted drawing and print into a PDF file. Beside ours, two references for
// the same texts: the page painted into a plain QPdfWriter (Qt's file, without our text layer) and
// cairo's PDF (pango-view). A reader's text counts as exact when it equals the item's text once
// every run of white space is one blank and the ends are trimmed; no Unicode normalisation. A tab
// where the text has a blank is reported besides (PDFium reads the blank of Qt's Noto Sans map so).
// Whatever the order, every reader gets every character of every text and nothing else, each emoji
// sequence whole (an emoji of a right-to-left line may be left out where a reader cannot be given
// it in order; the few readings known to lack a character are listed with the reason).
//
// Every run prints the whole table (per text and reader: "ok" or what the reader read, for ours,
// Qt's file and cairo's); with PONDARI_READER_MATRIX_OUT set, the table is appended to that file
// too (tests/support/pdf_readers/matrix.sh).
//
// Qt's font database is filled before anything is drawn, as in any program with a window: from
// then on Qt answers some family names (Times, Courier, Palatino) with other files than before.
// ctest runs each test in a process of its own, so that is the state from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include "render/barcode_component.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "foundation/text_encoding.h"
#include "render/image_component.h"
#include "render/rich_text_component.h"
#include "render/text_components.h"
#include "support/paint_support.h"
#include "support/pdf_reader_tools.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::Tmp;

int64_t MM(double v) { return static_cast<int64_t>(v * 1000 + 0.5); }

// What a case puts on its page besides (or instead of) a plain text item.
enum class TShape { Text, Turned90, Turned180, RichText, Ean13, LogoBefore, Paragraph, LongLine };

struct TMatrixCase {
  const char* name;
  const char* text;  // what every reader should give back
  const char* face;  // the family the item names
  TShape shape = TShape::Text;
  const char* source = nullptr;  // the rich text's mark-up, or the barcode's code
  const char* cairoMarkup = nullptr;
};

// A text with 70 marks on one letter: longer than some readers take from one code's map.
const char* SeventyMarks() {
  static const std::string text = [] {
    std::string t = "Marks o";
    for (int i = 0; i < 70; ++i) t += i % 2 ? "\u0323" : "\u0301";
    return t + " end";
  }();
  return text.c_str();
}

// Texts in every script family, emoji sequences, marks and mixed directions, and the items whose
// text Qt's own maps or an earlier layer lost: bold words of a rich text, a barcode's digits,
// turned texts, a picture of an emoji bitmap's pixel size drawn before an emoji, and the family
// names that resolve to other files once the font database is filled. Besides: two-part vowels
// before the same vowel sign alone, a letter with more marks than some readers take from a map,
// Thai tone marks, Arabic in a Latin face's fallback, right-to-left scripts that some readers do
// not know as such (NKo and Samaritan in the BMP, Adlam and Hanifi Rohingya beyond it), emoji
// flags and families inside right-to-left lines, and vowels and points of other right-to-left
// scripts.
// Texts the readers' bounds below do not count:
//  - those added after the bounds were set, kinds that some readers cannot yet be given exactly
//    (right-to-left marks among them, and a shadda drawn before the vowel it follows, which no
//    marked text gives MuPDF without its reading some twice);
//  - every line with an emoji inside right-to-left text, whose emoji is left out of the text by
//    design, since poppler and PDFium would read another one.
// They are held to every character and nothing else (the emoji left out excepted), and to no
// reading worse than from Qt's file.
bool OutsideTheBounds(const std::string& aName) {
  static const std::set<std::string> outside = {
      "Urdu Nastaliq, two words", "Arabic in Arial", "Arabic in Noto Sans", "Arabic, shadda and vowel",
      "Bengali, two-part vowel", "Tamil, two-part vowel", "Telugu, vowel sign in a conjunct", "Thai tone marks",
      "A letter with 70 marks", "Emoji in an Arabic line", "Emoji in a Hebrew line",
      "Flag and family in a Hebrew line", "Flag and family in an Arabic line", "Arabic name, shadda and vowels"};
  return outside.count(aName) > 0;
}

const std::vector<TMatrixCase>& Cases() {
  static const std::vector<TMatrixCase> cases = {
      {"Arabic", "منتج عربي", "Noto Sans Arabic"},
      {"Arabic with Latin and numbers", "السعر 25 USD للقطعة", "Noto Sans Arabic"},
      {"Lam-alef", "لا سلام عليكم", "Noto Sans Arabic"},
      {"Vowelled Arabic", "كِتَابٌ جَمِيلٌ", "Noto Sans Arabic"},
      {"Arabic, shadda and vowel", "مُحَمَّدٌ رَسُولُ", "Noto Sans Arabic"},
      {"Arabic name, shadda and vowels", "مُحَمَّد الأمين", "Arial"},
      {"Persian", "می\u200Cخواهم کالای ایرانی", "Noto Sans Arabic"},
      {"Urdu Nastaliq", "مصنوعات اردو", "Noto Nastaliq Urdu"},
      {"Urdu Nastaliq, two words", "اردو زبان", "Noto Nastaliq Urdu"},
      {"Arabic in Arial", "يحفظ في مكان بارد", "Arial"},
      {"Arabic in Noto Sans", "يحفظ في مكان بارد", "Noto Sans"},
      {"Hebrew", "מוצר עברי", "Noto Sans Hebrew"},
      {"Pointed Hebrew", "שָׁלוֹם עֲלֵיכֶם", "Noto Sans Hebrew"},
      {"Hebrew price", "מחיר 49.90 ₪ בלבד", "Noto Sans Hebrew"},
      {"Syriac with vowels", "ܫܠܵܡܵܐ ܥܠܲܝܟ݂ܘܿܢ", "Noto Sans Syriac"},
      {"Thaana", "ދިވެހިރާއްޖެ ރަށް", "Noto Sans Thaana"},
      {"Adlam", "𞤆𞤵𞤤𞤢𞤪 𞤀𞤣𞤤𞤢𞤥", "Noto Sans Adlam"},
      {"NKo", "ߒߞߏ ߞߊ߲", "Noto Sans NKo"},
      {"Samaritan", "ࠔࠌࠓࠉࠌ ࠀࠓࠑ", "Noto Sans Samaritan"},
      {"Hanifi Rohingya", "𐴌𐴟𐴇𐴥𐴝𐴚𐴒𐴙𐴝 𐴀𐴝𐴌𐴡", "Noto Sans Hanifi Rohingya"},
      {"Emoji in an Arabic line", "مرحبا 🇸🇦 👍🏽 👨\u200D👩\u200D👧", "Noto Sans Arabic"},
      {"Emoji in a Hebrew line", "שלום 📦 עולם", "Noto Sans Hebrew"},
      {"Flag and family in a Hebrew line", "שלום 🇯🇵 👨\u200D👩\u200D👧\u200D👦 עולם", "Noto Sans Hebrew"},
      {"Flag and family in an Arabic line", "مرحبا 🇯🇵 👩\u200D👩\u200D👦 عالم", "Noto Sans Arabic"},
      {"Devanagari", "उत्पाद हिन्दी क्षत्रिय", "Noto Sans Devanagari"},
      {"Bengali", "পণ্য বাংলা", "Noto Sans Bengali"},
      {"Bengali, two-part vowel", "দোকানের", "Noto Sans Bengali"},
      {"Gujarati", "પુસ્તકાલય ગુજરાતી", "Noto Sans Gujarati"},
      {"Tamil", "தமிழ் பொருள்", "Noto Sans Tamil"},
      {"Tamil, two-part vowel", "தொழிற்சாலை", "Noto Sans Tamil"},
      {"Telugu", "ఉత్పత్తి తెలుగు", "Noto Sans Telugu"},
      {"Telugu, vowel sign in a conjunct", "విద్యార్థులు", "Noto Sans Telugu"},
      {"Kannada", "ಉತ್ಪನ್ನ ಕನ್ನಡ", "Noto Sans Kannada"},
      {"Malayalam", "ഉൽപ്പന്നം മലയാളം", "Noto Sans Malayalam"},
      {"Sinhala", "නිෂ්පාදන සිංහල", "Noto Sans Sinhala"},
      {"Thai", "ส่ง สินค้าไทย", "Noto Sans Thai"},
      {"Thai tone marks", "ผู้ใหญ่ น้ำ", "Noto Sans Thai"},
      {"Chinese, radical look-alikes", "日用品 中文 高一", "Noto Sans CJK SC"},
      {"Chinese, traditional", "齒科 診所", "Noto Sans CJK TC"},
      {"Japanese", "日本語の製品 カタカナ", "Noto Sans CJK JP"},
      {"Korean", "한국어 제품", "Noto Sans CJK KR"},
      {"Khmer", "ផលិតផលខ្មែរ", "Noto Sans Khmer"},
      {"Myanmar", "မြန်မာ ထုတ်ကုန်", "Noto Sans Myanmar"},
      {"Tibetan", "བོད་ཡིག", "Noto Serif Tibetan"},
      {"Ethiopic", "የኢትዮጵያ ምርት", "Noto Sans Ethiopic"},
      {"Latin accents", "Café Straße Ångström żółć", "DejaVu Sans"},
      {"Vietnamese", "Sản phẩm Việt Nam", "Noto Sans"},
      {"Greek", "Ελληνικό προϊόν", "Noto Sans"},
      {"Cyrillic", "Русский товар, їжа", "Noto Sans"},
      {"Armenian", "Հայկական ապրանք", "Noto Sans Armenian"},
      {"Georgian", "ქართული პროდუქტი", "Noto Sans Georgian"},
      {"Combining marks", "e\u0301te\u0301 q\u0323\u0302 n\u0303", "DejaVu Sans"},
      {"A letter with 70 marks", SeventyMarks(), "DejaVu Sans"},
      {"Times", "Times Roman label 42", "Times"},
      {"Courier", "Courier code ABC-123", "Courier"},
      {"Palatino", "Palatino heading", "Palatino"},
      {"Noto Sans words", "Noto Sans words with blanks", "Noto Sans"},
      {"Noto Serif words", "Noto Serif words with blanks", "Noto Serif"},
      {"Emoji flags", "Flags 🇸🇦 🇩🇪", "DejaVu Sans"},
      {"Emoji ZWJ family", "Family 👨\u200D👩\u200D👧", "DejaVu Sans"},
      {"Emoji skin tones", "OK 👍🏽 👋🏿", "DejaVu Sans"},
      {"Emoji keycaps", "Keys 1\uFE0F\u20E3 #\uFE0F\u20E3", "DejaVu Sans"},
      {"Emoji with a mark", "Smile 😀\u0308 done", "DejaVu Sans"},
      {"Rich text, bold words", "fresh apples and milk today", "Liberation Sans", TShape::RichText,
       "fresh <B>apples</B> and <B>milk</B> today", "fresh <b>apples</b> and <b>milk</b> today"},
      {"EAN-13 digits", "4 006381 333931", "Liberation Sans", TShape::Ean13, "4006381333931"},
      {"Turned 90", "Turned label 90", "DejaVu Sans", TShape::Turned90},
      {"Turned 180", "Upside down 180", "DejaVu Sans", TShape::Turned180},
      {"Logo before an emoji", "Box 📦 shipped", "DejaVu Sans", TShape::LogoBefore},
  };
  return cases;
}

// Paired and mirrored punctuation in right-to-left lines, with digits and Latin words: brackets,
// quotes and < >, whose glyphs a right-to-left line draws mirrored. Readers that turn a line round
// themselves disagree on whether they mirror what the maps say again (PDFium does, pdf.js does not).
const std::vector<TMatrixCase>& MirroredCases() {
  static const std::vector<TMatrixCase> cases = {
      {"Hebrew price, discount in brackets", "מחיר ליחידה ₪24.90 (הנחה 15%)", "DejaVu Sans"},
      {"Hebrew price in Noto Sans Hebrew", "מחיר ליחידה ₪24.90 (הנחה 15%)", "Noto Sans Hebrew"},
      {"Hebrew price in Arial", "מחיר ליחידה ₪24.90 (הנחה 15%)", "Arial"},
      {"Hebrew word in brackets", "שלום (עולם)", "Noto Sans Hebrew"},
      {"Hebrew, square and curly brackets", "מחיר [20%] {הנחה}", "Noto Sans Hebrew"},
      {"Hebrew, quotes", "ציטוט «שלום» ו\"עולם\"", "Noto Sans Hebrew"},
      {"Hebrew, less and greater", "גודל < 5 > 3", "Noto Sans Hebrew"},
      {"Hebrew, Latin in brackets", "קוד (ABC-12) בלבד", "Noto Sans Hebrew"},
      {"Hebrew, bracket at the start", "(מבצע) היום", "Arial"},
      {"Arabic price in brackets", "السعر (25 ر.س)", "Noto Sans Arabic"},
      {"Arabic, square brackets and percent", "خصم [15%] اليوم", "Noto Sans Arabic"},
      {"Arabic, quotes", "قال «مرحبا» له", "Noto Sans Arabic"},
      {"Arabic, less and greater", "العدد < 10 > 5", "Noto Sans Arabic"},
      {"Arabic, Latin in brackets", "اسم (Pondari) هنا", "Arial"},
      // A directional isolate is a run of its own, drawn without an advance (or, in a face that
      // lacks it, by a glyph that takes a code of its own): the line is still marked whole.
      {"Hebrew, a closing bracket after an isolate", "מחיר \u2067הנחה\u2069] היום", "DejaVu Sans"},
      {"Arabic, isolates and a closing bracket", "السعر \u2066خصم\u2069 اليوم\u2067]عالم", "Arial"},
  };
  return cases;
}

// Marks over or under the letters of scripts written left to right: clusters that the maps give
// as a base and its marks (a vowel sign, an anusvara, a virama and the letter after it), in
// words, at the start of a line and in a paragraph of two lines.
const std::vector<TMatrixCase>& MarkCases() {
  static const std::vector<TMatrixCase> cases = {
      {"Devanagari, vowel signs over letters", "शुद्ध देसी घी", "Noto Sans Devanagari"},
      {"Devanagari, anusvara and vowel under", "ठंडी दूध", "Noto Sans Devanagari"},
      {"Telugu, vowel sign", "కారం పొడి", "Noto Sans Telugu"},
      {"Kannada, conjunct and vowel", "ಶ್ರೀಗಂಧದ ಎಣ್ಣೆ", "Noto Sans Kannada"},
      {"Gujarati, vowel signs", "કેસર શ્રીખંડ", "Noto Sans Gujarati"},
      {"Khmer, vowel over a letter", "គុណភាព ខ្ពស់", "Noto Sans Khmer"},
      {"Tibetan, vowel over a letter", "ཀི་ལོ་ གྲམ", "Noto Serif Tibetan"},
      {"Devanagari paragraph under a Latin line", "Fabriqué en Belgique\nठंडी और सूखी जगह पर रखें", "Noto Sans",
       TShape::Paragraph},
  };
  return cases;
}

// Texts of marks that no one means to type, and a long line of them: a letter with five marks,
// a mark alone at a line's start, a line of 2,000 clusters.
const std::vector<TMatrixCase>& UnusualMarkCases() {
  static const std::string line = [] {
    std::string out;
    for (int i = 0; i < 500; ++i) out += i ? " देसी ठंडी" : "देसी ठंडी";
    return out;
  }();
  static const std::vector<TMatrixCase> cases = {
      {"Devanagari, five marks on one letter", "कें़ँ॑ देसी घी", "Noto Sans Devanagari"},
      {"Devanagari, a mark alone at a line's start", "Fabriqué en Belgique\nे देसी घी", "Noto Sans", TShape::Paragraph},
      {"Devanagari, 2,000 clusters on a line", line.c_str(), "Noto Sans Devanagari", TShape::LongLine},
  };
  return cases;
}

constexpr double kPageW = 150, kPageH = 100;

// A picture of the emoji bitmaps' pixel size (136 x 128), a coloured logo.
std::string LogoFile(const std::string& aFolder) {
  const std::string path = aFolder + "/logo-136x128.png";
  if (!fs::exists(path)) {
    QImage logo(136, 128, QImage::Format_RGB32);
    logo.fill(qRgb(20, 90, 170));
    QPainter p(&logo);
    p.fillRect(20, 20, 96, 88, qRgb(250, 200, 40));
    p.end();
    logo.save(QString::fromStdString(path));
  }
  return path;
}

// The case's page: its item at (5, 5) mm, and for the logo case the picture first, then the text
// beside it. A turned text turns about its anchor: a quarter turn reads upwards from it, a half
// turn leftwards.
// A blank page of the cases' size.
std::unique_ptr<TPondariVCL> BlankPage(const std::string& aFolder) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->ImageFolder = aFolder;
  doc->Measure().SetPaperSizeMM(kPageW, kPageH);
  doc->Measure().SetLabelSizeMM(kPageW, kPageH);
  doc->Measure().SetMarginLeft(0);
  doc->Measure().SetMarginTop(0);
  return doc;
}

std::unique_ptr<TPondariVCL> CasePage(const TMatrixCase& aCase, const std::string& aFolder) {
  auto doc = BlankPage(aFolder);
  doc->BeginUpdate(true);
  switch (aCase.shape) {
    case TShape::RichText: {
      TPNDRichText& r = *TPNDFactory::AddBaseRichText(*doc, MM(5), MM(5), MM(120), MM(15));
      r.SetFontName(aCase.face);
      r.SetFontHeight(4.0f);
      r.SetText(aCase.source);
      break;
    }
    case TShape::Paragraph: {
      TPNDParagraph& p = *TPNDFactory::AddBaseParagraph(*doc, MM(5), MM(5), MM(120), MM(40));
      p.SetFontName(aCase.face);
      p.SetText(aCase.text);
      break;
    }
    case TShape::LongLine: {
      // (On a page as wide as the line, 2 mm high.)
      doc->Measure().SetPaperSizeMM(4500, kPageH);
      doc->Measure().SetLabelSizeMM(4500, kPageH);
      auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(5)));
      t->SetFontName(aCase.face);
      t->SetFontHeight(2);
      t->SetText(aCase.text);
      break;
    }
    case TShape::Ean13: {
      TPNDBarcode& b = *TPNDFactory::AddBaseBarcode(*doc, MM(10), MM(10), aCase.source, TQZLBarType::btEAN13);
      b.SetShowNumber(true);
      break;
    }
    case TShape::LogoBefore: {
      TPNDImage& logo = *TPNDFactory::AddBaseImage(*doc, MM(5), MM(5), MM(17), MM(16), LogoFile(aFolder));
      logo.SetEmbeded(true);
      auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(30), MM(10)));
      t->SetFontName(aCase.face);
      t->SetText(aCase.text);
      break;
    }
    default: {
      const double x = aCase.shape == TShape::Turned90 ? 70 : aCase.shape == TShape::Turned180 ? 140 : 5;
      const double y = aCase.shape == TShape::Turned90 ? 90 : aCase.shape == TShape::Turned180 ? 50 : 5;
      auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(x), MM(y)));
      t->SetFontName(aCase.face);
      t->SetText(aCase.text);
      if (aCase.shape == TShape::Turned90) t->SetAngle(TQZLAngle::ag90);
      if (aCase.shape == TShape::Turned180) t->SetAngle(TQZLAngle::ag180);
      break;
    }
  }
  doc->EndUpdate();
  doc->RecalcQueued();
  return doc;
}

// The three ways the engine writes a PDF file.
enum class TPath { PageExport, FittedDrawing, Print };

std::string WritePdf(TPondariVCL& aDoc, TPath aPath, const std::string& aFile) {
  if (aPath == TPath::Print) return test::PrintIntoPdf(aDoc, aFile);
  const bool fit = aPath == TPath::FittedDrawing;
  aDoc.ExportDoc(TQZLExport::exPDF, aFile, fit ? 0 : 1, 1, 80, true, false, fit);
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

using test::CodePoints;
using test::Differences;
using test::EmojiPart;
using test::EmojiWhole;
using test::Folded;
constexpr const char* const* kReaders = test::kPdfReaders;
constexpr int kReaderCount = test::kPdfReaderCount;

// Edit distance in code points.
size_t Distance(const std::u32string& a, const std::u32string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Whether a text has a letter of a right-to-left script.
bool RightToLeft(const std::u32string& aText) {
  for (char32_t c : aText)
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0x1E900 && c <= 0x1E95F)) return true;
  return false;
}

// Readings known to lack characters (or to hold another in their place), each text and reader
// with what it may lack and hold, and why. Every other reading holds exactly the text's characters.
struct TKnownGap {
  const char* text;    // the case's name
  const char* reader;
  std::u32string lacks, holds;  // what it lacks, and holds besides
  const char* why;
};
const TKnownGap kKnownGaps[] = {
    {"Persian", "pdfjs", U"\u200C", U"", "pdf.js drops the zero-width non-joiner from what it reads (from cairo's file too)"},
    // PDFium turns a right-to-left line round by stretches of one direction, mirroring the
    // neutrals it turns: a bracket between a Latin word and right-to-left letters is not turned
    // and keeps the shape drawn (from Qt's file alike).
    {"Hebrew, Latin in brackets", "pdfium", U")", U"(", "PDFium leaves the bracket after a Latin word as drawn"},
    {"Arabic, Latin in brackets", "pdfium", U")", U"(", "PDFium leaves the bracket after a Latin word as drawn"},
    // A bracket alone in a right-to-left line: readers that read it as drawn (mirrored) and do not
    // mirror it back read the other bracket (from Qt's file alike); pdf.js drops the directional
    // isolates besides (from Qt's file too).
    {"Hebrew, a closing bracket after an isolate", "mupdf", U"]", U"[", "MuPDF reads a bracket as drawn"},
    {"Hebrew, a closing bracket after an isolate", "pdfjs", U"]\u2067\u2069", U"[",
     "pdf.js reads a bracket as drawn and drops isolates"},
    {"Arabic, isolates and a closing bracket", "mupdf", U"]", U"[", "MuPDF reads a bracket as drawn"},
    {"Arabic, isolates and a closing bracket", "pdfjs", U"]\u2066\u2067\u2069", U"[",
     "pdf.js reads a bracket as drawn and drops isolates"},
};

// Whether a reading lacking aMissing and holding aForeign besides is a known gap.
bool KnownGap(const char* aText, const char* aReader, const std::u32string& aMissing, const std::u32string& aForeign) {
  for (const TKnownGap& gap : kKnownGaps)
    if (std::string(gap.text) == aText && std::string(gap.reader) == aReader && gap.lacks == aMissing && gap.holds == aForeign)
      return true;
  return false;
}

// One reader's reading of one file.
struct TReading {
  std::string shown;  // the folded text, or the reader's error
  bool exact = false;
  size_t found = 0;     // the expected text's characters it holds
  std::u32string missing, foreign;  // the text's characters it lacks, and those it holds besides
  size_t distance = 0;  // from the expected text, in code points
  bool failed = false;
  bool tab = false;  // a tab where the text has none: what such a reader copies for a blank
};

// The four readers' readings of one file, and what they said on the console while reading it.
struct TFileReadings {
  std::array<TReading, kReaderCount> readers;
  std::vector<std::string> warnings;  // "reader: what it said"
};
using TReadings = std::map<std::string, TFileReadings>;  // by file

// Reads every file with the four readers in one node process and judges each against the text
// expected of it.
TReadings ReadAll(const std::vector<std::pair<std::string, std::string>>& aFilesAndTexts) {
  std::vector<std::string> files;
  for (const auto& [file, text] : aFilesAndTexts) files.push_back(file);
  std::string error;
  const test::TPdfTexts texts = test::ReadPdfTexts(files, &error);
  TReadings readings;
  if (!error.empty()) {
    ADD_FAILURE() << error;
    return readings;
  }
  for (const auto& [file, text] : aFilesAndTexts) {
    const std::u32string expected = Folded(text, false);
    TFileReadings& row = readings[file];
    for (int r = 0; r < kReaderCount; ++r)
      for (const std::string& line : texts.at(file)[r].warnings) row.warnings.push_back(std::string(kReaders[r]) + ": " + line);
    for (int r = 0; r < kReaderCount; ++r) {
      TReading& reading = row.readers[r];
      const test::TReaderPages& pages = texts.at(file)[r];
      if (!pages.error.empty()) {
        reading.failed = true;
        reading.shown = "ERROR " + pages.error;
        reading.distance = expected.size();
        continue;
      }
      std::string all;
      for (const std::string& page : pages.pages) all += page + "\n";
      reading.tab = all.find('\t') != std::string::npos && text.find('\t') == std::string::npos;
      const std::u32string folded = Folded(all, r == 0);
      reading.shown = Utf32ToUtf8(folded);
      reading.exact = folded == expected;
      reading.distance = Distance(folded, expected);
      Differences(folded, expected, reading.missing, reading.foreign);
      reading.found = static_cast<size_t>(std::count_if(expected.begin(), expected.end(), [](char32_t c) { return c != U' '; })) -
                      reading.missing.size();
    }
  }
  return readings;
}

// Per case, what the bounds over the whole table count: whether it is under them, and per reader
// whether ours, Qt's and cairo's files read exactly.
struct TCaseTally {
  bool bounded = false;
  std::array<std::array<bool, 3>, kReaderCount> exact{};  // ours, Qt, cairo
};

class PdfReaderMatrix : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureGuiApp();
    // Filled first, as a program with a window has it.
    QFontDatabase::families();
    if (const std::string missing = test::MissingPdfReaders({"pdftotext", "pdftoppm", "qpdf", "pango-view"});
        !missing.empty())
      GTEST_SKIP() << missing;
  }

  // Writes the PDF of every case of part aPart through aPath, Qt's file and cairo's; reads them
  // all; prints the part's table and checks its texts; and checks the readers' bounds over the
  // whole table once every part has its readings (see CheckBounds).
  // aTable: a table of its own, run whole in one test and held to its texts' checks alone.
  void RunMatrix(TPath aPath, const char* aPathName, int aPart, const std::vector<TMatrixCase>* aTable = nullptr);
  void RunPageExport(int aPart);

  std::string folder;  // the part's files
  // Per case of the last table run, whether each reader read ours, Qt's and cairo's files exactly.
  std::map<size_t, TCaseTally> tallies;
};

// The table runs in kParts tests per path, each with every kParts-th case (so that no test runs
// long), the parts apart in folders of their own.
constexpr int kParts = 3;

bool InPart(size_t aCase, int aPart) { return static_cast<int>(aCase % kParts) == aPart; }

const char* PathKey(TPath aPath) {
  return aPath == TPath::PageExport ? "page" : aPath == TPath::FittedDrawing ? "fitted" : "print";
}

// Each part keeps its cases' tallies in a file of the path's folder (the last part to finish
// finds them all); a part removes its own when it starts.
std::string TallyFile(TPath aPath, int aPart) {
  return std::string(PONDARI_TEST_TMP) + "/PdfReaderMatrix-tallies-" + PathKey(aPath) + "/part-" +
         std::to_string(aPart) + ".txt";
}

void WriteTallies(TPath aPath, int aPart, const std::map<size_t, TCaseTally>& aTallies) {
  std::string out;
  for (const auto& [i, t] : aTallies) {
    out += std::to_string(i) + " " + Cases()[i].name + "\t" + (t.bounded ? "1" : "0");
    for (const auto& reader : t.exact)
      for (bool e : reader) out += e ? " 1" : " 0";
    out += "\n";
  }
  const std::string file = TallyFile(aPath, aPart);
  fs::create_directories(fs::path(file).parent_path());
  test::WriteFileBytes(file, out);
}

// The readers' bounds over the whole table, from every part's tallies; none when a part's are
// missing or were written for another table (the case names differ): its test is still to run,
// or failed before it read its files. A part's tallies from an earlier run count until that part
// runs again: the parts run together (ctest -R PdfReaderMatrix), and the last to finish checks
// the bounds of this build.
void CheckBounds(TPath aPath) {
  const std::vector<TMatrixCase>& cases = Cases();
  std::map<size_t, TCaseTally> tallies;
  for (int part = 0; part < kParts; ++part) {
    std::ifstream in(TallyFile(aPath, part));
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t'), blank = line.find(' ');
      if (tab == std::string::npos || blank == std::string::npos || blank > tab) return;
      const size_t i = std::stoul(line.substr(0, blank));
      if (i >= cases.size() || !InPart(i, part) || line.substr(blank + 1, tab - blank - 1) != cases[i].name) return;
      std::istringstream fields(line.substr(tab + 1));
      int v = 0;
      TCaseTally& t = tallies[i];
      fields >> v;
      t.bounded = v != 0;
      for (auto& reader : t.exact)
        for (bool& e : reader) {
          fields >> v;
          e = v != 0;
        }
      if (!fields) return;
    }
  }
  if (tallies.size() != cases.size()) {
    std::printf("bounds over the whole table: left to the last part (%zu of %zu cases read)\n", tallies.size(),
                cases.size());
    return;
  }
  std::array<int, kReaderCount> exactOurs{}, exactQt{}, exactCairo{}, boundedOurs{};
  size_t bounded = 0;
  for (const auto& [i, t] : tallies) {
    bounded += t.bounded;
    for (int r = 0; r < kReaderCount; ++r) {
      exactOurs[r] += t.exact[r][0];
      exactQt[r] += t.exact[r][1];
      exactCairo[r] += t.exact[r][2];
      if (t.bounded) boundedOurs[r] += t.exact[r][0];
    }
  }
  std::string summary = "exact of " + std::to_string(cases.size()) + " (the whole table):";
  for (int r = 0; r < kReaderCount; ++r)
    summary += std::string("  ") + kReaders[r] + " ours " + std::to_string(exactOurs[r]) + ", Qt " +
               std::to_string(exactQt[r]) + ", cairo " + std::to_string(exactCairo[r]) + ";";
  summary += "\n";
  std::fputs(summary.c_str(), stdout);
  std::fflush(stdout);
  if (const char* out = std::getenv("PONDARI_READER_MATRIX_OUT")) std::ofstream(out, std::ios::app) << summary << "\n";
  // poppler and PDFium give back at least 90 % of the texts the bounds count exactly, MuPDF 80 %;
  // every text is held to the checks of its part.
  const double share[kReaderCount] = {0.9, 0.8, 0.0, 0.9};
  for (int r = 0; r < kReaderCount; ++r) {
    EXPECT_GE(boundedOurs[r], share[r] * static_cast<double>(bounded)) << kReaders[r] << " reads too few texts exactly";
    EXPECT_GE(exactOurs[r], exactCairo[r]) << kReaders[r] << " reads fewer texts exactly from ours than from cairo's";
  }
}

std::string CairoPdf(const TMatrixCase& aCase, const std::string& aFile) {
  std::string command = "pango-view -q --output='" + aFile + "' --font='" + aCase.face + " 14'";
  if (aCase.shape == TShape::Turned90) command += " --rotate=90";
  if (aCase.shape == TShape::Turned180) command += " --rotate=180";
  if (aCase.cairoMarkup) command += " --markup";
  const std::string textFile = aFile + ".txt";
  test::WriteFileBytes(textFile, aCase.cairoMarkup ? aCase.cairoMarkup : aCase.text);
  int rc = 0;
  const std::string out = test::RunCommand(command + " '" + textFile + "' 2>&1", &rc);
  return rc == 0 ? "" : "pango-view failed: " + out;
}

void PdfReaderMatrix::RunMatrix(TPath aPath, const char* aPathName, int aPart, const std::vector<TMatrixCase>* aTable) {
  if (!aTable) fs::remove(TallyFile(aPath, aPart));
  folder = Tmp(std::string("files-") + PathKey(aPath) + "-" + (aTable ? std::string("own") : std::to_string(aPart)));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::vector<TMatrixCase>& cases = aTable ? *aTable : Cases();
  auto inPart = [&](size_t aCase) { return aTable || InPart(aCase, aPart); };
  const size_t n = cases.size();
  std::vector<std::string> ours(n), qt(n), cairo(n);
  std::vector<std::pair<std::string, std::string>> files;
  for (size_t i = 0; i < n; ++i) {
    if (!inPart(i)) continue;
    const TMatrixCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string stem = folder + "/" + std::to_string(i);
    ours[i] = stem + "-ours.pdf";
    qt[i] = stem + "-qt.pdf";
    cairo[i] = stem + "-cairo.pdf";
    auto doc = CasePage(c, folder);
    ASSERT_EQ(WritePdf(*doc, aPath, ours[i]), "");
    test::WriteDocumentPdf(*doc, qt[i], 300);
    ASSERT_EQ(CairoPdf(c, cairo[i]), "");
    for (const std::string* f : {&ours[i], &qt[i], &cairo[i]}) files.emplace_back(*f, c.text);
  }
  const TReadings readings = ReadAll(files);
  ASSERT_EQ(readings.size(), files.size());

  // The table: per text, per reader, ours / Qt's file / cairo's.
  std::string table = std::string("PDF reader matrix, ") + aPathName +
                      (aTable ? std::string() : ", part " + std::to_string(aPart + 1) + " of " + std::to_string(kParts)) +
                      " (ok = exact; otherwise what the reader read)\n";
  tallies.clear();
  std::vector<std::string> worse, tabs, unlike;
  for (size_t i = 0; i < n; ++i) {
    if (!inPart(i)) continue;
    table += "\n" + std::to_string(i + 1) + ". " + cases[i].name + ": " + cases[i].text + "\n";
    TCaseTally& tally = tallies[i];
    tally.bounded = !OutsideTheBounds(cases[i].name);
    for (int r = 0; r < kReaderCount; ++r) {
      const TReading& o = readings.at(ours[i]).readers[r];
      const TReading& q = readings.at(qt[i]).readers[r];
      const TReading& k = readings.at(cairo[i]).readers[r];
      tally.exact[r] = {o.exact, q.exact, k.exact};
      auto cell = [](const TReading& t) {
        return (t.exact ? std::string("ok") : "«" + t.shown + "»") + (t.tab ? " (a tab for a blank)" : "");
      };
      char name[16];
      std::snprintf(name, sizeof name, "  %-8s", kReaders[r]);
      table += name + std::string("ours ") + cell(o) + " | Qt " + cell(q) + " | cairo " + cell(k) + "\n";
      if (o.tab) tabs.push_back(std::string(cases[i].name) + " in " + kReaders[r]);
      // Every character and nothing else, in any order: where a reader cannot be given an
      // emoji of a right-to-left line in order, it is left out rather than read as another one.
      const std::u32string expected = Folded(cases[i].text, false);
      const bool leftOut = !o.missing.empty() && RightToLeft(expected) &&
                           std::all_of(o.missing.begin(), o.missing.end(), EmojiPart);
      const bool known = KnownGap(cases[i].name, kReaders[r], o.missing, o.foreign);
      if (!o.failed && !known && (!o.foreign.empty() || (!o.missing.empty() && !leftOut)))
        unlike.push_back(std::string(cases[i].name) + " in " + kReaders[r] + ": «" + o.shown + "» lacks " +
                         (o.missing.empty() ? "nothing" : CodePoints(o.missing)) + ", holds besides " +
                         (o.foreign.empty() ? "nothing" : CodePoints(o.foreign)));
      else if (!o.failed && !EmojiWhole(Utf8ToUtf32(o.shown), expected))
        unlike.push_back(std::string(cases[i].name) + " in " + kReaders[r] + ": «" + o.shown +
                         "» holds an emoji sequence the text does not");
      // Worse: inexact where Qt's file is exact, or fewer of the text's characters, or as many
      // further from the text. (A reading that keeps every character, some out of place, is
      // better than one that drops them.)
      if ((q.exact && !o.exact) ||
          (!q.exact && !o.exact && (o.found < q.found || (o.found == q.found && o.distance > q.distance))))
        worse.push_back(std::string(cases[i].name) + " in " + kReaders[r] + ": «" + o.shown + "» where Qt's file gives «" +
                        q.shown + "»");
    }
    for (const std::string& w : readings.at(ours[i]).warnings) table += "  said while reading ours: " + w + "\n";
  }
  std::fputs(table.c_str(), stdout);
  std::fflush(stdout);
  if (const char* out = std::getenv("PONDARI_READER_MATRIX_OUT")) std::ofstream(out, std::ios::app) << table << "\n";

  for (const std::string& w : worse) ADD_FAILURE() << "read worse than from Qt's file: " << w;
  for (const std::string& u : unlike) ADD_FAILURE() << "not the text's characters: " << u;
  // The comparison takes a tab for a blank, but a reader that copies one gives the user a tab.
  for (const std::string& t : tabs) ADD_FAILURE() << "a tab between the words: " << t;

  // Every file is sound.
  for (size_t i = 0; i < n; ++i) {
    if (!inPart(i)) continue;
    int rc = 0;
    const std::string out = test::RunCommand("qpdf --check '" + ours[i] + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << cases[i].name << ": " << out;
  }
  if (aTable) return;
  WriteTallies(aPath, aPart, tallies);
  CheckBounds(aPath);
}

// The page export; the text layer is invisible: each page draws as Qt wrote it.
void PdfReaderMatrix::RunPageExport(int aPart) {
  RunMatrix(TPath::PageExport, "page export", aPart);
  for (size_t i = 0; i < Cases().size(); ++i) {
    if (!InPart(i, aPart)) continue;
    SCOPED_TRACE(Cases()[i].name);
    const std::string stem = folder + "/" + std::to_string(i);
    const QImage ours = test::RasterPdf(stem + "-ours.pdf", 96), qt = test::RasterPdf(stem + "-qt.pdf", 96);
    ASSERT_FALSE(ours.isNull());
    ASSERT_EQ(ours.size(), qt.size());
    EXPECT_LT(test::DifferentShare(ours, qt, ours.rect(), stem + "-cmp"), 0.001);
  }
}

// Each path's table in kParts tests.
static_assert(kParts == 3, "one test per part below");
TEST_F(PdfReaderMatrix, PageExportPart1) { RunPageExport(0); }
TEST_F(PdfReaderMatrix, PageExportPart2) { RunPageExport(1); }
TEST_F(PdfReaderMatrix, PageExportPart3) { RunPageExport(2); }

TEST_F(PdfReaderMatrix, MirroredPunctuationInRightToLeftLines) {
  RunMatrix(TPath::PageExport, "mirrored punctuation, page export", 0, &MirroredCases());
}

// Words with marks over or under their letters (Indic, Khmer, Tibetan), and a Devanagari paragraph
// under a Latin line: every reader reads them whole, pdf.js too (which takes a glyph whose text
// holds a mark for a mark without a width), and pdf.js's find, as its viewer runs it, finds the
// words in them.
TEST_F(PdfReaderMatrix, MarksOverLettersReadWholeInEveryReader) {
  RunMatrix(TPath::PageExport, "marks over letters, page export", 0, &MarkCases());
  const std::vector<TMatrixCase>& cases = MarkCases();
  ASSERT_EQ(tallies.size(), cases.size());
  for (const auto& [i, tally] : tallies)
    for (int r = 0; r < kReaderCount; ++r)
      EXPECT_TRUE(tally.exact[r][0]) << cases[i].name << " in " << kReaders[r];
  std::vector<std::string> files;
  for (size_t i = 0; i < cases.size(); ++i) files.push_back(folder + "/" + std::to_string(i) + "-ours.pdf");
  const std::vector<std::string> queries = {"देसी", "ठंडी", "सूखी", "કેસર"};
  std::string error;
  const auto found = test::PdfJsFinds(files, queries, &error);
  ASSERT_TRUE(error.empty()) << error;
  for (const std::string& query : queries) {
    int matches = 0;
    for (const std::string& file : files) matches += std::max(0, found.at(file).at(query));
    // (देसी in the first case; ठंडी in the second and the paragraph; the others once.)
    EXPECT_EQ(matches, query == "ठंडी" ? 2 : 1) << "pdf.js's find for " << query;
  }
}

// Marks that no one means to type, and a long line of them: every reader reads each text's
// characters and nothing else, no worse than from Qt's file. A letter with five marks and the line
// of 2,000 clusters read exactly in every reader, and pdf.js's find finds each word of the line
// wherever it stands. (A mark alone at a line's start, drawn on a dotted circle, has no base that
// a map could give: pdf.js and MuPDF put it at the end of the line above; poppler and PDFium read
// it exactly.)
TEST_F(PdfReaderMatrix, UnusualMarksReadAsTheirCharacters) {
  RunMatrix(TPath::PageExport, "unusual marks, page export", 0, &UnusualMarkCases());
  const std::vector<TMatrixCase>& cases = UnusualMarkCases();
  ASSERT_EQ(tallies.size(), cases.size());
  for (const auto& [i, tally] : tallies)
    for (int r = 0; r < kReaderCount; ++r) {
      const std::string reader = kReaders[r];
      const bool lone = std::string(cases[i].name).find("alone") != std::string::npos;
      if (!lone || reader == "poppler" || reader == "pdfium") {
        EXPECT_TRUE(tally.exact[r][0]) << cases[i].name << " in " << reader;
      }
    }
  const std::string line = folder + "/2-ours.pdf";
  std::string error;
  const auto found = test::PdfJsFinds({line}, {"देसी", "ठंडी", "सी ठं"}, &error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(found.at(line).at("देसी"), 500);
  EXPECT_EQ(found.at(line).at("ठंडी"), 500);
  EXPECT_EQ(found.at(line).at("सी ठं"), 500);
}

// A random right-to-left line of Hebrew and Arabic words, Latin words, numbers, punctuation,
// brackets (many of them alone) and directional isolates, ending in an isolate, a closing bracket
// and a word.
std::string RandomBracketLine(std::mt19937& aRandom) {
  static const char* const kRtlWords[] = {"שלום", "מחיר", "עולם", "הנחה", "السعر", "خصم", "مرحبا", "اليوم"};
  static const char* const kOther[] = {"ABC", "Pondari", "kg", "15", "24.90", "7", "%", ".", ",", "-", ":", "₪"};
  static const char* const kBrackets[] = {"(", ")", "[", "]", "{", "}", "<", ">", "«", "»"};
  static const char* const kIsolates[] = {"\u2066", "\u2067", "\u2068", "\u2069"};
  const auto pick = [&](const auto& aList) {
    return aList[std::uniform_int_distribution<size_t>(0, std::size(aList) - 1)(aRandom)];
  };
  std::string text = pick(kRtlWords);
  for (int t = std::uniform_int_distribution<int>(2, 9)(aRandom); t > 0; --t) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(aRandom);
    text += kind < 3 ? pick(kRtlWords) : kind < 5 ? pick(kOther) : kind < 7 ? pick(kBrackets) : kind < 8 ? pick(kIsolates) : " ";
  }
  return text + pick(kIsolates) + (aRandom() % 2 ? "]" : ")") + pick(kRtlWords);
}

// Random lines of brackets and isolates in right-to-left text, each alone on an exported page in
// one of four faces: poppler reads no character that the line does not hold (a bracket as typed,
// never the other one). (The other readers' readings of such lines are in the table above.)
TEST_F(PdfReaderMatrix, BracketsAndIsolatesAtRandomReadAsTypedInPoppler) {
  static const char* const kFaces[] = {"Noto Sans Hebrew", "Noto Sans Arabic", "DejaVu Sans", "Arial"};
  folder = Tmp("files-random-brackets");
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (uint32_t seed = 0; seed < 16; ++seed) {
    std::mt19937 random(seed);
    const char* face = kFaces[random() % std::size(kFaces)];
    const std::string text = RandomBracketLine(random);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + face + ": " + text);
    auto doc = CasePage({"random", text.c_str(), face}, folder);
    const std::string file = folder + "/" + std::to_string(seed) + ".pdf";
    ASSERT_EQ(WritePdf(*doc, TPath::PageExport, file), "");
    const std::u32string read = Folded(test::RunCommand("pdftotext -enc UTF-8 '" + file + "' - 2>/dev/null"), true);
    const std::u32string held = Utf8ToUtf32(text);
    std::u32string foreign;
    for (char32_t c : read)
      if (c != U' ' && held.find(c) == std::u32string::npos) foreign += c;
    EXPECT_TRUE(foreign.empty()) << "poppler reads «" << Utf32ToUtf8(read) << "», holding " << CodePoints(foreign);
  }
}

// The ink of a page drawn at 300 dpi: its box, and on a page of one line its words (stretches of
// ink apart by gaps of aGap points or more), in points from the page's top left corner.
struct TInk {
  QRectF box;  // (empty where nothing is drawn)
  std::vector<std::pair<double, double>> words;  // each word's left and right
};

TInk InkOf(const std::string& aFile, double aGap) {
  const QImage page = test::RasterPdf(aFile, 300);
  const double k = 72.0 / 300;
  TInk ink;
  std::vector<char> inked(static_cast<size_t>(std::max(0, page.width())));
  int left = page.width(), right = -1, top = page.height(), bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 160) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        inked[static_cast<size_t>(x)] = 1;
      }
  if (right < left) return ink;
  ink.box = QRectF(QPointF(left * k, top * k), QPointF((right + 1) * k, (bottom + 1) * k));
  for (int x = left; x <= right;) {
    const int from = x;
    int end = x;  // past the word's last column with ink
    for (;;) {
      while (end <= right && inked[static_cast<size_t>(end)]) ++end;
      int next = end;
      while (next <= right && !inked[static_cast<size_t>(next)]) ++next;
      if (next > right || (next - end) * k >= aGap) {
        x = next;
        break;
      }
      end = next;
    }
    ink.words.emplace_back(from * k, end * k);
  }
  return ink;
}

// One right-to-left line on a blank page: its text, face, anchor and height in millimetres, and
// the page's width where the cases' is too narrow for it.
struct TPlacedLine {
  std::string text;
  const char* face;
  double x, y, height;
  double pageWidth = kPageW;
};

std::unique_ptr<TPondariVCL> LinePage(const TPlacedLine& aLine, const std::string& aFolder) {
  auto doc = BlankPage(aFolder);
  doc->Measure().SetPaperSizeMM(aLine.pageWidth, kPageH);
  doc->Measure().SetLabelSizeMM(aLine.pageWidth, kPageH);
  doc->BeginUpdate(true);
  auto* text = dynamic_cast<TPNDText*>(doc->NewText(MM(aLine.x), MM(aLine.y)));
  text->SetFontName(aLine.face);
  text->SetFontHeight(static_cast<float>(aLine.height));
  text->SetText(aLine.text);
  doc->EndUpdate();
  doc->RecalcQueued();
  return doc;
}

// poppler's words of the one line on a page, against the line's ink: together round it (their
// ends within 1 mm of the ink's, its height covered, no more than the line's em above or below),
// each a box over whole words of the ink (its ends within 1 mm of an ink word's), not a share of
// the line, and none over another's; aCount of them where not 0.
void ExpectPopplerBoxesOverInk(const std::string& aFile, double aHeight, size_t aCount) {
  const double mm = 72 / 25.4;
  // (A gap of a tenth of an em: a blank's is wider; a word's letters stand closer, but for a few
  // gaps around digits and points, which split the ink's word and so ask no more of poppler's.)
  const TInk ink = InkOf(aFile, 0.1 * aHeight * mm);
  ASSERT_FALSE(ink.box.isEmpty());
  std::string error;
  std::vector<test::TPopplerWord> words = test::PopplerWords(aFile, 1, &error);
  ASSERT_FALSE(words.empty()) << error;
  std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
  std::string listed = "ink words", shown;
  char box[96];
  for (const auto& [l, r] : ink.words) {
    std::snprintf(box, sizeof box, " [%.1f %.1f]", l, r);
    listed += box;
  }
  listed += "; poppler's words";
  QRectF all;
  for (const test::TPopplerWord& w : words) {
    std::snprintf(box, sizeof box, " [%.1f %.1f %.1f %.1f]", w.xMin, w.yMin, w.xMax, w.yMax);
    listed += " «" + w.text + "»" + box;
    all |= QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax));
  }
  SCOPED_TRACE(listed);
  EXPECT_NEAR(all.left(), ink.box.left(), 1 * mm);
  EXPECT_NEAR(all.right(), ink.box.right(), 1 * mm);
  EXPECT_LE(all.top(), ink.box.top() + 0.2 * mm);
  EXPECT_GE(all.bottom(), ink.box.bottom() - 0.2 * mm);
  EXPECT_GT(all.top(), ink.box.top() - aHeight * mm);
  EXPECT_LT(all.bottom(), ink.box.bottom() + aHeight * mm);
  const auto near = [&](double a, double b) { return std::abs(a - b) <= 1 * mm; };
  for (size_t i = 0; i < words.size(); ++i) {
    const test::TPopplerWord& w = words[i];
    EXPECT_GT(w.xMax - w.xMin, 0.5 * mm) << w.text;
    EXPECT_GT(w.yMax - w.yMin, 0.5 * aHeight * mm) << w.text;
    EXPECT_TRUE(std::any_of(ink.words.begin(), ink.words.end(), [&](const auto& k) { return near(k.first, w.xMin); }))
        << "«" << w.text << "» begins where no word of the ink does";
    EXPECT_TRUE(std::any_of(ink.words.begin(), ink.words.end(), [&](const auto& k) { return near(k.second, w.xMax); }))
        << "«" << w.text << "» ends where no word of the ink does";
    if (i > 0) {
      EXPECT_LE(words[i - 1].xMax, w.xMin + 0.2 * mm) << "«" << words[i - 1].text << "» over «" << w.text << "»";
    }
  }
  if (aCount) {
    EXPECT_EQ(words.size(), aCount);
  }
}

// Whether a file marks a text with its characters: for poppler (a /Span), or, where the maps give
// a line's brackets as typed, for the readers that take the innermost marked text.
bool Marked(const std::string& aFile) {
  return test::RunCommand("qpdf --stream-data=uncompress '" + aFile + "' - 2>/dev/null").find(" <</ActualText") !=
         std::string::npos;
}

// Right-to-left lines that the layer marks whole (for their brackets), at several sizes and places,
// in one face and with fallback faces, the last text object in either: poppler places a marked text
// by the glyphs it covers, in the space of the text object where its mark ends, so a poppler
// viewer has boxes over the line's ink to highlight a hit in, not a point at the line's start.
// Where a blank lies between runs of two faces, the line is marked stretch by stretch (a stretch
// that the maps give as typed left bare) and poppler has a box for each marked stretch and each
// word of the others. A line in one face has its brackets given as typed by the maps and is marked
// only for the readers that take the innermost marked text: poppler has a box for each word, and
// pdf.js reads the brackets as typed too; but where its first glyph drawn is a bracket whose typed
// character is the one drawn last (a line in brackets at both ends), it is marked as before, one
// word to poppler, as MuPDF would read nothing of it after that glyph, and so is a line that pdf.js
// takes for left to right (few Hebrew letters), which it reads better with the shapes drawn. The
// lines in one face without Latin words read their characters and nothing else in every reader,
// exactly in poppler and PDFium, and in pdf.js where the maps give the brackets as typed.
TEST_F(PdfReaderMatrix, RightToLeftLineMarkedWholeHasPopplerBoxesOverItsInk) {
  folder = Tmp("files-rtl-boxes");
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct TCase {
    TPlacedLine line;
    size_t words;  // poppler's
    // Read exactly by poppler and PDFium (and pdf.js, where the maps give the brackets as typed).
    bool exact = false, pdfjsExact = false;
  };
  const TCase cases[] = {
      {{"מחיר: ₪19.90 (במקום ₪24.90) – מבצע 2+1", "Noto Sans Hebrew", 5, 30, 4}, 7},
      {{"שלום (עולם)", "DejaVu Sans", 60, 70, 2.5}, 2, true, true},
      {{"السعر (25 ر.س)", "Noto Sans Arabic", 20, 10, 6}, 2},
      {{"קוד (ABC-12) בלבד", "Noto Sans Hebrew", 30, 50, 3}, 3},
      {{"(מבצע) היום", "Noto Sans Hebrew", 10, 80, 4}, 2},
      {{"מחיר 12.90 (מבצע)", "Noto Sans Hebrew", 10, 60, 4}, 3},
      {{"(מבצע) מחיר ליחידה [חדש] היום", "DejaVu Sans", 15, 20, 3.5}, 5, true, true},
      {{"اسم (منتج) هنا", "Arial", 40, 90, 4}, 3, true, true},
      {{"(שלום) (עולם)", "DejaVu Sans", 30, 75, 3}, 1, true},
      {{"קוד (ABCDEFGH)", "DejaVu Sans", 10, 50, 4}, 1},
  };
  std::vector<std::pair<std::string, std::string>> files;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TPlacedLine& line = cases[i].line;
    SCOPED_TRACE(line.text + " in " + line.face);
    const std::string file = folder + "/" + std::to_string(i) + ".pdf";
    ASSERT_EQ(WritePdf(*LinePage(line, folder), TPath::PageExport, file), "");
    ASSERT_TRUE(Marked(file)) << "the line is not marked";
    ExpectPopplerBoxesOverInk(file, line.height, cases[i].words);
    files.emplace_back(file, line.text);
  }
  const TReadings readings = ReadAll(files);
  ASSERT_EQ(readings.size(), files.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line.text + " in " + cases[i].line.face);
    for (int r = 0; r < kReaderCount && cases[i].exact; ++r) {
      const TReading& o = readings.at(files[i].first).readers[r];
      const std::string reader = kReaders[r];
      EXPECT_TRUE(o.missing.empty() && o.foreign.empty()) << reader << " reads «" << o.shown << "»";
      if (reader == "poppler" || reader == "pdfium" || (reader == "pdfjs" && cases[i].pdfjsExact)) {
        EXPECT_TRUE(o.exact) << reader << " reads «" << o.shown << "»";
      }
    }
  }
}

// A right-to-left line of 500 words with brackets, marked, on a page as wide as the line: a sound
// file, poppler reads 500 words of the line's characters alone, with a box over each word's ink
// (the brackets' words marked, the others bare).
TEST_F(PdfReaderMatrix, RightToLeftLineOf500WordsMarked) {
  folder = Tmp("files-rtl-long");
  fs::remove_all(folder);
  fs::create_directories(folder);
  static const char* const kWords[] = {"שלום", "(עולם)", "מחיר", "[הנחה]", "מבצע", "היום"};
  std::string text;
  for (int w = 0; w < 500; ++w) text += (w ? " " : "") + std::string(kWords[w % std::size(kWords)]);
  const TPlacedLine line{text, "Noto Sans Hebrew", 5, 30, 1.5, 1500};
  const std::string file = folder + "/long.pdf";
  ASSERT_EQ(WritePdf(*LinePage(line, folder), TPath::PageExport, file), "");
  int rc = 0;
  const std::string check = test::RunCommand("qpdf --check '" + file + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << check;
  ASSERT_TRUE(Marked(file)) << "the line is not marked";
  const std::u32string read = Folded(test::RunCommand("pdftotext -enc UTF-8 '" + file + "' - 2>/dev/null"), true);
  const std::u32string held = Utf8ToUtf32(text);
  std::u32string foreign;
  for (char32_t c : read)
    if (c != U' ' && held.find(c) == std::u32string::npos) foreign += c;
  EXPECT_TRUE(foreign.empty()) << CodePoints(foreign);
  EXPECT_EQ(std::count(read.begin(), read.end(), U' ') + 1, 500) << "poppler reads another count of words";
  ExpectPopplerBoxesOverInk(file, line.height, 500);
}

TEST_F(PdfReaderMatrix, FittedDrawingPart1) { RunMatrix(TPath::FittedDrawing, "fitted drawing", 0); }
TEST_F(PdfReaderMatrix, FittedDrawingPart2) { RunMatrix(TPath::FittedDrawing, "fitted drawing", 1); }
TEST_F(PdfReaderMatrix, FittedDrawingPart3) { RunMatrix(TPath::FittedDrawing, "fitted drawing", 2); }

TEST_F(PdfReaderMatrix, PrintIntoPdfPart1) { RunMatrix(TPath::Print, "print into a PDF file", 0); }
TEST_F(PdfReaderMatrix, PrintIntoPdfPart2) { RunMatrix(TPath::Print, "print into a PDF file", 1); }
TEST_F(PdfReaderMatrix, PrintIntoPdfPart3) { RunMatrix(TPath::Print, "print into a PDF file", 2); }


// Where PDFium joins two items one under the other into one line: pairs of items (Latin, and an
// Arabic line above a Latin one) 2 to 4 mm high, 9 to 80 mm apart, each exported alone; prints
// per pair, height and distance whether PDFium reads them on one line, and what it reads. A
// measurement for docs/pdf-text-layer.md, run on demand (PONDARI_PROBE_PDFIUM=1): it checks nothing.
TEST_F(PdfReaderMatrix, PdfiumLineJoinsTable) {
  if (!std::getenv("PONDARI_PROBE_PDFIUM")) GTEST_SKIP() << "a measurement: PONDARI_PROBE_PDFIUM=1 runs it";
  folder = Tmp("files-probe");
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct TPair { const char* a; const char* fa; const char* b; const char* fb; };
  const TPair pairs[] = {{"Best before 2026-04-30", "DejaVu Sans", "DT-0452-KSA", "DejaVu Sans"},
                         {"ينتهي في 2026-04-30", "Noto Sans Arabic", "Order 58213", "DejaVu Sans"},
                         {"Price 12.50", "Liberation Sans", "weight", "Liberation Sans"},
                         {"Total", "Liberation Sans", "Order 58213", "Liberation Sans"},
                         {"Order", "Liberation Sans", "lot 7", "Liberation Sans"},
                         {"Total", "Liberation Sans", "ilot", "Liberation Sans"}};
  const double heights[] = {2, 3, 4};
  const double distances[] = {9, 24, 30, 40, 50, 60, 80};
  std::vector<std::string> files;
  std::vector<std::string> labels;
  for (size_t p = 0; p < std::size(pairs); ++p)
    for (double h : heights)
      for (double d : distances) {
        auto doc = BlankPage(folder);
        doc->BeginUpdate(true);
        auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(5)));
        t->SetFontName(pairs[p].fa);
        t->SetFontHeight(static_cast<float>(h));
        t->SetText(pairs[p].a);
        auto* u = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(5 + d)));
        u->SetFontName(pairs[p].fb);
        u->SetFontHeight(static_cast<float>(h));
        u->SetText(pairs[p].b);
        doc->EndUpdate();
        doc->RecalcQueued();
        const std::string file = folder + "/" + std::to_string(files.size()) + ".pdf";
        ASSERT_EQ(WritePdf(*doc, TPath::PageExport, file), "");
        files.push_back(file);
        char label[64];
        std::snprintf(label, sizeof label, "pair %zu h %.0f d %.0f", p, h, d);
        labels.push_back(label);
      }
  std::string error;
  const test::TPdfTexts texts = test::ReadPdfTexts(files, &error);
  ASSERT_TRUE(error.empty()) << error;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& page = texts.at(files[i])[3].pages.empty() ? std::string() : texts.at(files[i])[3].pages[0];
    const bool joined = page.find('\n') == std::string::npos;
    std::string flat = page;
    for (char& c : flat) if (c == '\n' || c == '\r') c = '|';
    std::printf("%s %s «%s»\n", labels[i].c_str(), joined ? "JOINED" : "apart", flat.c_str());
  }
}
}  // namespace
}  // namespace pnd
