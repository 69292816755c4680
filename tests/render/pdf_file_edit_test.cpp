// The PDF file editor given files that are not as Qt writes them: numbers no reader takes, maps and
// widths of huge ranges, objects that overlap, references to objects the file does not hold. Each
// file is small and made here; what the editor writes is read back through qpdf as a reader would.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <zlib.h>

#include "render/pdf/pdf_file_edit.h"
#include "tests/fuzz/pdf_edit_seed.h"
#include "tests/fuzz/pdf_read_check.h"

namespace pnd {
namespace {

using pdfedit::EditPdf;
using pdfedit::TFontMap;
using pdfedit::TPageEdit;

// A stream object's text: aDict's entries, the length, the data.
std::string Stream(const std::string& aDict, const std::string& aData) {
  return "<< " + aDict + (aDict.empty() ? "" : " ") + "/Length " + std::to_string(aData.size()) + " >>\nstream\n" + aData +
         "\nendstream";
}

// A PDF file of the objects (number, text between `obj` and `endobj`), one table and trailer; an
// object of aAt stands in the table at that offset rather than where it is written.
std::string Pdf(const std::vector<std::pair<int, std::string>>& aObjects, const std::string& aTrailer = "",
                const std::map<int, size_t>& aAt = {}) {
  std::string out = "%PDF-1.4\n";
  std::map<int, size_t> at;
  int last = 0;
  for (const auto& [number, body] : aObjects) {
    at[number] = out.size();
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    last = std::max(last, number);
  }
  for (const auto& [number, offset] : aAt) at[number] = offset, last = std::max(last, number);
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(last + 1) + "\n0000000000 65535 f \n";
  for (int n = 1; n <= last; ++n) {
    char entry[32];
    if (at.count(n))
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at[n]);
    else
      std::snprintf(entry, sizeof entry, "0000000000 00000 f \n");
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(last + 1) + " /Root 1 0 R " + aTrailer + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

const std::string kMap =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n1 begincodespacerange\n<0000> <FFFF>\n"
    "endcodespacerange\n";
const std::string kOwnMap = "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<0048> <0069> <0021>]\nendbfrange\n";
const std::string kMapEnd = "endcmap\nend\nend\n";

// The parts of a page as Qt writes one: "Hi!" in the subset PndSeed (codes 1 to 3, 700, 300 and 0
// wide), and an image over (100, 100) to (120, 120). Each part can be replaced by a test.
struct TFile {
  std::string tm = "1 0 0 -1 0 0";
  std::string widths = "[0 [500 700 300 0]]";
  std::string map = kMap + kOwnMap + kMapEnd;
  std::string pageExtra;
  std::string resourcesExtra;  // (in the page's resources)
  std::vector<std::pair<int, std::string>> more;
  std::string trailer;
  std::map<int, size_t> at;
  std::string imageData = std::string(12, '\x7f');
  std::string content =  // {tm}: the matrix above
      "q 1 0 0 1 50 50 cm\nBT\n/F5 10 Tf {tm} Tm\n0 0 Td <0001> Tj\n7 0 Td <0002> Tj\n3 0 Td <0003> Tj\nET\nQ\n";

  std::vector<std::pair<int, std::string>> Objects() const {
    std::vector<std::pair<int, std::string>> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /F5 5 0 R >> "
            "/XObject << /Im9 8 0 R >> " +
                resourcesExtra + " >> " + pageExtra + " >>"},
        {4, Stream("", Content() + "q 20 0 0 20 100 100 cm /Im9 Do Q\n")},
        {5, "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+PndSeed /Encoding /Identity-H /DescendantFonts [6 0 R] "
            "/ToUnicode 7 0 R >>"},
        {6, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+PndSeed /CIDSystemInfo << /Registry (Adobe) "
            "/Ordering (Identity) /Supplement 0 >> /CIDToGIDMap /Identity /W " +
                widths + " >>"},
        {7, Stream("", map)},
        {8, Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                   imageData)},
    };
    objects.insert(objects.end(), more.begin(), more.end());
    return objects;
  }
  std::string Bytes() const { return Pdf(Objects(), trailer, at); }
  // The content with each {tm} the run's matrix.
  std::string Content() const {
    std::string out = content;
    for (size_t at = out.find("{tm}"); at != std::string::npos; at = out.find("{tm}", at + tm.size())) out.replace(at, 4, tm);
    return out;
  }
};

TFontMap Font() {
  TFontMap map;
  map.postScriptName = "PndSeed";
  map.glyphCount = 4;
  map.codes = {{1, u"H"}, {2, u"i"}, {3, u"!"}};
  map.widths = {{1, 700}, {2, 300}, {3, 0}};
  map.writerChars = {0, u'H', u'i', u'!'};
  map.extra.push_back({4, 2, u"\u00ED", 300});
  map.unitsPerEm = 1000;
  return map;
}

// The run shown again, its glyphs together, "Hi!" marked as a word; a picture's text over the image.
TPageEdit Page() { return test::SeedPageEdit({1, 2, 3}, {0, 0, 0}, 3, u"Hi!", true); }

// aPdf edited with Font() and Page(); with aNewWidths false, the font keeps its own widths (and
// takes no further codes), which the run is then shown by.
std::string Edit(const std::string& aPdf, int& aUntouched, bool aNewWidths = true) {
  TFontMap font = Font();
  if (!aNewWidths) font.widths.clear(), font.extra.clear();
  return EditPdf(aPdf, {font}, {Page()}, aUntouched);
}

// The object numbers the file's table gives offsets to.
std::set<int> Numbers(const std::string& aPdf) {
  std::set<int> out;
  const size_t startxref = aPdf.rfind("startxref");
  const size_t xref = static_cast<size_t>(std::atoll(aPdf.c_str() + startxref + 9));
  std::istringstream table(aPdf.substr(xref + 4, aPdf.find("trailer", xref) - xref - 4));
  int first = 0, count = 0;
  while (table >> first >> count)
    for (int i = 0; i < count; ++i) {
      std::string offset, generation, kind;
      table >> offset >> generation >> kind;
      if (kind == "n") out.insert(first + i);
    }
  return out;
}

// What a reader reads of an edited file: every object and page's content without a warning, no
// operator a reader does not know, no number it does not take (but those aFrom, the file edited,
// has already).
void ExpectSound(const std::string& aPdf, const std::string& aFrom = "") {
  const fuzz::TPdfRead read = fuzz::ReadPdf(aPdf), from = fuzz::ReadPdf(aFrom);
  if (aFrom.empty() || from.problem.empty()) EXPECT_EQ(read.problem, "");
  if (aFrom.empty() || from.numbersSound) EXPECT_TRUE(read.numbersSound);
  for (const std::string& op : read.strangeOperators) EXPECT_EQ(from.strangeOperators.count(op), 1u) << op;
}

// The file as made here is edited in full: the map, the run and the picture.
TEST(PdfFileEditTest, EditsTheSmallFile) {
  int untouched = -1;
  const std::string pdf = TFile().Bytes();
  const std::string out = Edit(pdf, untouched);
  EXPECT_EQ(untouched, 0);
  ASSERT_NE(out, pdf);
  ExpectSound(out);
  const fuzz::TPdfRead read = fuzz::ReadPdf(out);
  EXPECT_TRUE(fuzz::HoldsText(read, u"Hi!"));
  EXPECT_TRUE(fuzz::HoldsText(read, u"\U0001F4E6"));
  // (The glyphs follow their widths on: one string, no adjustment.)
  ASSERT_EQ(read.contents.size(), 1u);
  EXPECT_NE(read.contents[0].find("[<000100020003>] TJ"), std::string::npos) << read.contents[0];
}

// A picture whose line is bounded gets the two blanks after its text; a reader of the file takes
// them as the line's bounds, not as text of the page's.
TEST(PdfFileEditTest, BoundsAPicturesLineWithTwoBlanks) {
  TPageEdit page = Page();
  ASSERT_EQ(page.pictures.size(), 1u);
  page.pictures[0].bounds = true;
  page.pictures[0].lineFrom = -2, page.pictures[0].lineTo = 3;
  int untouched = -1;
  const std::string out = EditPdf(TFile().Bytes(), {Font()}, {page}, untouched);
  EXPECT_EQ(untouched, 0);
  ExpectSound(out);
  const fuzz::TPdfRead read = fuzz::ReadPdf(out);
  EXPECT_EQ(read.lineBounds, 2u);
  EXPECT_FALSE(fuzz::HoldsText(read, u" "));
  EXPECT_TRUE(fuzz::HoldsText(read, u"\U0001F4E6"));
}

// A file whose own names and strings read like what the editor writes for a reference to a new
// object keeps them as they are, in the objects it changes too (the page that takes the picture's
// font), and reads back sound.
TEST(PdfFileEditTest, KeepsNamesThatReadLikeItsOwnReferences) {
  TFile file;
  file.pageExtra = "/PndNewObjectSubtype /PndNewObject7 /PndNote (PndNewObject8 \001PndNewObject9\001)";
  int untouched = -1;
  const std::string pdf = file.Bytes();
  const std::string out = Edit(pdf, untouched);
  EXPECT_EQ(untouched, 0);
  ExpectSound(out, pdf);
  EXPECT_NE(out.find("/PndNewObjectSubtype /PndNewObject7"), std::string::npos) << out;
  const fuzz::TPdfRead read = fuzz::ReadPdf(out);
  EXPECT_EQ(read.problem, "");
  EXPECT_TRUE(fuzz::HoldsText(read, u"\U0001F4E6"));
}

// A font's map is replaced where the font alone uses it; a map that another font shares stays as it
// was, for that font, and the edited font takes a map of its own.
TEST(PdfFileEditTest, ReplacesAMapOnlyWhereItsFontAloneUsesIt) {
  // The second font's key as written: a name reads the same with its characters escaped.
  for (const char* sharedAs : {"", "/ToUnicode", "/ToUnic#6fde"}) {
    const bool shared = *sharedAs != '\0';
    SCOPED_TRACE(shared ? std::string("shared map under ") + sharedAs : "the font's own map");
    TFile file;
    std::vector<std::pair<int, std::string>> objects = file.Objects();
    if (shared) {
      // A second font of the page, whose /ToUnicode is the first font's map.
      std::string& page = objects[2].second;
      page.replace(page.find("/F5 5 0 R"), 9, "/F5 5 0 R /F6 9 0 R");
      objects.emplace_back(9, std::string("<< /Type /Font /Subtype /Type0 /BaseFont /GHIJKL+PndOther /Encoding /Identity-H "
                                          "/DescendantFonts [6 0 R] ") + sharedAs + " 7 0 R >>");
    }
    int untouched = -1;
    const std::string pdf = Pdf(objects);
    const std::string out = Edit(pdf, untouched);
    EXPECT_EQ(untouched, 0);
    ExpectSound(out, pdf);
    QPDF read;
    read.setSuppressWarnings(true);
    read.processMemoryFile("edited", out.data(), out.size());
    const auto text = [](QPDFObjectHandle aStream) {
      const std::shared_ptr<Buffer> data = aStream.getStreamData(qpdf_dl_generalized);
      return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    };
    QPDFObjectHandle map = read.getObjectByID(5, 0).getKey("/ToUnicode");
    ASSERT_TRUE(map.isStream());
    // (The further code 4 stands for U+00ED.)
    EXPECT_NE(text(map).find("00ED"), std::string::npos) << text(map);
    EXPECT_EQ(map.getObjGen() == QPDFObjGen(7, 0), !shared);
    if (shared) {
      QPDFObjectHandle other = read.getObjectByID(9, 0).getKey("/ToUnicode");
      ASSERT_TRUE(other.isStream());
      EXPECT_EQ(other.getObjGen(), QPDFObjGen(7, 0));
      EXPECT_EQ(text(other), file.map);
    }
  }
}

// aData deflated as zlib writes it.
std::string Deflated(const std::string& aData) {
  uLongf size = compressBound(static_cast<uLong>(aData.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(aData.data()),
                static_cast<uLong>(aData.size()), 9) != Z_OK)
    ADD_FAILURE() << "the content could not be deflated";
  out.resize(size);
  return out;
}

// A page's content reads the same however the file encodes it: deflated alone, as Qt writes it
// (which the editor inflates itself), or with parameters (which qpdf reads). Deflated data that
// do not end cleanly are left to qpdf as well: the file is then refused or its page left as it
// was, never edited from half its content. A length that stands in an object of its own (as Qt
// writes every stream's) is read as qpdf reads it; one that does not hold the data's length, holds
// more than an integer or is missing has the file refused.
TEST(PdfFileEditTest, ReadsDeflatedContentAsPlain) {
  TFile file;
  const std::string content = file.Content() + "q 20 0 0 20 100 100 cm /Im9 Do Q\n";
  int untouched = -1;
  const std::string plain = fuzz::ReadPdf(Edit(file.Bytes(), untouched)).contents.at(0);
  ASSERT_EQ(untouched, 0);
  const std::string packed = Deflated(content), size = std::to_string(packed.size());
  // The deflated content under a dictionary of its own (its length as aDict gives it).
  const auto stream = [&](const std::string& aDict) { return aDict + "\nstream\n" + packed + "\nendstream"; };
  const std::string byObject = "<< /Length 9 0 R /Filter /FlateDecode >>";
  struct TCase {
    const char* name;
    std::string stream;
    bool edited;  // else edited as the plain content is, refused, or left as it was
    std::string length = "";  // object 9's text (none where empty)
    bool refused = false;     // the file is refused
  };
  const std::vector<TCase> cases = {
      {"the length in an object", stream(byObject), true, size},
      {"the length in an object, the filter first", stream("<< /Filter /FlateDecode /Length 9 0 R >>"), true, size},
      {"a length object too short", stream(byObject), false, std::to_string(packed.size() - 2), true},
      {"a length object too long", stream(byObject), false, std::to_string(packed.size() + 40), true},
      {"a length past the file", stream(byObject), false, "99999999", true},
      {"a missing length object", stream(byObject), false, "", true},
      {"a length object of a real", stream(byObject), false, size + ".0", true},
      {"a length object of a name", stream(byObject), false, "/Size", true},
      {"a length twice", stream("<< /Length 3 /Filter /FlateDecode /Length 9 0 R >>"), false, size, true},
      {"a negative length", stream("<< /Length -" + size + " /Filter /FlateDecode >>"), false, "", true},
      {"deflated", Stream("/Filter /FlateDecode", packed), true},
      {"deflated, the filter in a list", Stream("/Filter [/FlateDecode]", packed), true},
      {"deflated with parameters", Stream("/Filter /FlateDecode /DecodeParms << /Predictor 1 >>", packed), true},
      {"bytes after the deflated data", Stream("/Filter /FlateDecode", packed + "xyz"), false},
      {"the deflated data cut short", Stream("/Filter /FlateDecode", packed.substr(0, packed.size() / 2)), false},
      {"data that do not inflate", Stream("/Filter /FlateDecode", std::string(40, 'x')), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, std::string>> objects = file.Objects();
    for (auto& [number, body] : objects)
      if (number == 4) body = c.stream;
    if (!c.length.empty()) objects.emplace_back(9, c.length);
    const std::string pdf = Pdf(objects);
    std::string out;
    try {
      out = Edit(pdf, untouched);
    } catch (const std::exception& e) {
      EXPECT_FALSE(c.edited) << e.what();
      continue;
    }
    EXPECT_FALSE(c.refused);
    const fuzz::TPdfRead read = fuzz::ReadPdf(out);
    if (c.edited || untouched == 0) {
      EXPECT_EQ(untouched, 0);
      ASSERT_EQ(read.contents.size(), 1u);
      EXPECT_EQ(read.contents[0], plain);
    } else {
      // The page's content as written, byte for byte.
      EXPECT_NE(out.find(c.stream), std::string::npos);
    }
  }
}

// A page's content that does not inflate has the file refused in words that name the page and the
// object and say what is wrong, never in the words of the libraries that read it; content deflated
// in 10,000 blocks of one byte each is read as any other.
TEST(PdfFileEditTest, RefusesDamagedContentNamingItsPageAndObject) {
  TFile file;
  for (int i = 0; i < 2500; ++i) file.content += "q Q\n";
  const std::string content = file.Content() + "q 20 0 0 20 100 100 cm /Im9 Do Q\n";
  int untouched = -1;
  const std::string plain = fuzz::ReadPdf(Edit(file.Bytes(), untouched)).contents.at(0);
  ASSERT_EQ(untouched, 0);
  // aContent deflated by zlib, with a preset dictionary where one is given, each byte a block of
  // its own where aBytewise.
  const auto zlib = [](const std::string& aContent, const char* aDictionary, bool aBytewise) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 6), Z_OK);
    if (aDictionary)
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(aDictionary), static_cast<uInt>(std::strlen(aDictionary)));
    std::string out(deflateBound(&z, static_cast<uLong>(aContent.size())) + (aBytewise ? 16 * aContent.size() : 0), '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const size_t step = aBytewise ? 1 : aContent.size();
    for (size_t at = 0; at < aContent.size(); at += step) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aContent.data() + at));
      z.avail_in = static_cast<uInt>(std::min(step, aContent.size() - at));
      deflate(&z, at + step >= aContent.size() ? Z_FINISH : Z_FULL_FLUSH);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
  };
  const std::string packed = zlib(content, nullptr, false);
  std::string badCheck = packed;
  badCheck.back() = static_cast<char>(badCheck.back() ^ 1);
  std::string badCode = packed;
  badCode[2] = static_cast<char>(0x07);  // the last block, of the fourth type
  const std::string page = "the content stream of page 1 (object 4) ";
  struct TCase {
    const char* name;
    std::string data;
    std::string refusal;  // empty: edited as the plain content is
  };
  const TCase cases[] = {
      {"in 10,000 blocks of one byte", zlib(content, nullptr, true), ""},
      {"cut short", packed.substr(0, packed.size() / 2), page + "ends before its data does"},
      {"cut in its checksum", packed.substr(0, packed.size() - 2), page + "ends before its data does"},
      {"empty", "", page + "ends before its data does"},
      {"with a preset dictionary", zlib(content, "BT ET q Q", false),
       page + "is deflated with a preset dictionary, which a PDF file cannot give"},
      {"a checksum that does not match", badCheck, page + "does not match its checksum"},
      {"not deflated", std::string(40, 'x'), page + "does not begin as deflated data"},
      {"a block of the fourth type", badCode, page + "holds deflated data that are damaged at byte 3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, std::string>> objects = file.Objects();
    for (auto& [number, body] : objects)
      if (number == 4) body = Stream("/Filter /FlateDecode", c.data);
    std::string out, refusal;
    try {
      out = Edit(Pdf(objects), untouched);
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    EXPECT_EQ(refusal, c.refusal);
    if (!c.refusal.empty()) continue;
    EXPECT_EQ(untouched, 0);
    const fuzz::TPdfRead read = fuzz::ReadPdf(out);
    ASSERT_EQ(read.contents.size(), 1u);
    EXPECT_EQ(read.contents[0], plain);
  }
}

// A line of several runs is marked whole round the graphics states saved round its first and
// last text objects, its text inside under a tag of its own; where a run of it is not found, the
// line is not marked at all.
TEST(PdfFileEditTest, MarksALineOfSeveralRunsWhole) {
  TFile file;
  file.content = "q 1 0 0 1 50 50 cm\nBT\n/F5 10 Tf {tm} Tm\n0 0 Td <0001> Tj\nET\nQ\n"
                 "q 1 0 0 1 50 50 cm\nBT\n/F5 10 Tf {tm} Tm\n7 0 Td <0002> Tj\n3 0 Td <0003> Tj\nET\nQ\n";
  const auto page = [](const std::string& aSecondFont) {
    TPageEdit edit = Page();
    pdfedit::TRunEdit first = edit.runs[0], second = edit.runs[0];
    first.words.clear(), second.words.clear();
    first.together = second.together = false;
    first.codes = first.shown = {1}, first.x = {0}, first.y = {0}, first.outlined = {0};
    second.codes = second.shown = {2, 3}, second.x = {7, 10}, second.y = {0, 0}, second.outlined = {0, 0};
    second.postScriptName = aSecondFont;
    first.lineText = u")iH";
    first.lineInnerText = u"(iH";
    second.lineEnds = true;
    edit.runs = {first, second};
    return edit;
  };
  TFontMap font = Font();
  font.widths.clear(), font.extra.clear();
  int untouched = -1;
  const std::string out = EditPdf(file.Bytes(), {font}, {page("PndSeed")}, untouched);
  ExpectSound(out);
  fuzz::TPdfRead read = fuzz::ReadPdf(out);
  ASSERT_EQ(read.contents.size(), 1u);
  const std::string& content = read.contents[0];
  const size_t begin = content.find("/Span"), inner = content.find("/PndText"), firstSave = content.find("q 1 0 0 1 50 50 cm");
  const size_t end = content.find("EMC\nEMC"), lastRestore = content.rfind("ET\nQ\n");
  ASSERT_NE(begin, std::string::npos) << content;
  EXPECT_LT(begin, inner);
  EXPECT_LT(inner, firstSave);
  ASSERT_NE(end, std::string::npos) << content;
  EXPECT_GT(end, lastRestore);
  const auto count = [&](const std::string& aWord) {
    size_t n = 0;
    for (size_t at = content.find(aWord); at != std::string::npos; at = content.find(aWord, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("BDC"), 2u) << content;
  EXPECT_EQ(count("EMC"), 2u) << content;
  EXPECT_TRUE(fuzz::HoldsText(read, u")iH"));
  EXPECT_TRUE(fuzz::HoldsText(read, u"(iH"));

  // The line's last run shows another font, which the page does not hold: no mark.
  const std::string unmarked = EditPdf(file.Bytes(), {font}, {page("PndOther")}, untouched);
  ExpectSound(unmarked);
  read = fuzz::ReadPdf(unmarked);
  ASSERT_EQ(read.contents.size(), 1u);
  EXPECT_EQ(read.contents[0].find("BDC"), std::string::npos) << read.contents[0];
  EXPECT_EQ(read.contents[0].find("EMC"), std::string::npos) << read.contents[0];
}

// A line whose maps may give its brackets as typed is shown with the typed glyphs' codes and
// marked only for the readers that take the innermost marked text, the graphics state set again
// (as the content last set it) before the glyphs asked. Where its text object sets no state that
// could be set again, the line is marked for poppler as before, shown with the codes it had.
TEST(PdfFileEditTest, ShowsALineWithItsBracketsTypedWhereItsStateCanBeSetAgain) {
  TFile file;
  file.resourcesExtra = "/ExtGState << /GSa << /CA 1 >> >>";
  file.content = "q 1 0 0 1 50 50 cm\n/GSa gs\nBT\n/F5 10 Tf {tm} Tm\n0 0 Td <0001> Tj\n7 0 Td <0002> Tj\n"
                 "3 0 Td <0003> Tj\nET\nQ\n";
  TPageEdit edit = Page();
  pdfedit::TRunEdit& run = edit.runs[0];
  run.words.clear();
  run.together = false;
  run.lineText = u"H\u00ED!";  // (code 4 shows glyph 2 as í)
  run.lineInnerText = u"Hi!";
  run.lineEnds = run.lineTyped = true;
  run.typedCodes = {{1, 4}};
  run.stateAgain = {1, 2};
  const auto count = [](const std::string& aContent, const std::string& aWord) {
    size_t n = 0;
    for (size_t at = aContent.find(aWord); at != std::string::npos; at = aContent.find(aWord, at + 1)) ++n;
    return n;
  };
  int untouched = -1;
  std::string out = EditPdf(file.Bytes(), {Font()}, {edit}, untouched);
  ExpectSound(out);
  fuzz::TPdfRead read = fuzz::ReadPdf(out);
  ASSERT_EQ(read.contents.size(), 1u);
  std::string content = read.contents[0];
  EXPECT_EQ(content.find("/Span"), std::string::npos) << content;
  EXPECT_EQ(count(content, "/PndText <</ActualText"), 1u) << content;
  EXPECT_EQ(count(content, "BDC"), 1u) << content;
  EXPECT_EQ(count(content, "/GSa gs"), 3u) << content;
  EXPECT_LT(content.find("BDC"), content.find("q 1 0 0 1 50 50 cm")) << content;
  EXPECT_NE(content.find("<0004>"), std::string::npos) << content;
  EXPECT_EQ(content.find("<0002>"), std::string::npos) << content;
  EXPECT_TRUE(fuzz::HoldsText(read, u"Hi!"));

  // No state set before the text object: as before.
  TFile stateless = file;
  stateless.content = "q 1 0 0 1 50 50 cm\nBT\n/F5 10 Tf {tm} Tm\n0 0 Td <0001> Tj\n7 0 Td <0002> Tj\n"
                      "3 0 Td <0003> Tj\nET\nQ\n";
  out = EditPdf(stateless.Bytes(), {Font()}, {edit}, untouched);
  ExpectSound(out);
  read = fuzz::ReadPdf(out);
  ASSERT_EQ(read.contents.size(), 1u);
  content = read.contents[0];
  EXPECT_EQ(count(content, "/Span <</ActualText"), 1u) << content;
  EXPECT_EQ(count(content, "BDC"), 2u) << content;
  EXPECT_EQ(content.find("0004"), std::string::npos) << content;
  EXPECT_EQ(content.find(" gs"), std::string::npos) << content;
  EXPECT_TRUE(fuzz::HoldsText(read, u"H\u00ED!"));
}

// Glyphs shown for their bases alone, each followed by a glyph that draws nothing and gives the
// marks drawn with it: ordinary text (no render mode set, so that tools which rewrite a file's text
// keep it), in a Type 3 font of its own per text of marks (the same marks twice: one font), at the
// run's size, a thousandth of an em before the base's width ends; then the run's font again, named
// as the content names it. The next glyph, where it begins at the base's width end, begins a
// ten-thousandth of an em before it; one that begins a tenth of an em past it stays in its place.
TEST(PdfFileEditTest, ShowsABasesMarksAsAGlyphThatDrawsNothingAfterIt) {
  TFile file;
  // (The font named with an escape, as a producer may write it.)
  file.content = "q 1 0 0 1 50 50 cm\nBT\n/F#35 10 Tf {tm} Tm\n0 0 Td <0001> Tj\n7 0 Td <0002> Tj\n4 0 Td <0003> Tj\nET\nQ\n";
  TPageEdit page = Page();
  pdfedit::TRunEdit& run = page.runs[0];
  run.words.clear();
  run.together = false;
  run.shown = {1, 2, 3};
  run.outlined = {0, 0, 0};
  run.x = {0, 7, 11};
  run.after = {{0, u"\u0301"}, {1, u"\u0301"}};
  int untouched = -1;
  const std::string out = EditPdf(file.Bytes(), {Font()}, {page}, untouched);
  EXPECT_EQ(untouched, 0);
  ExpectSound(out);
  const fuzz::TPdfRead read = fuzz::ReadPdf(out);
  EXPECT_TRUE(fuzz::HoldsText(read, u"\u0301"));
  ASSERT_EQ(read.contents.size(), 1u);
  const std::string& content = read.contents[0];
  EXPECT_NE(content.find("0 0 Td [<0001>] TJ\n/PndMarksText1 10 Tf 6.99 0 Td <20> Tj\n/F#35 10 Tf\n"
                         "0.009 0 Td [<0002>] TJ\n/PndMarksText1 10 Tf 2.99 0 Td <20> Tj\n/F#35 10 Tf\n"
                         "1.011 0 Td [<0003>] TJ\n"),
            std::string::npos)
      << content;
  EXPECT_EQ(content.find("Tr"), std::string::npos) << content;
  EXPECT_EQ(content.find("/PndMarksText2"), std::string::npos) << content;
  // The marks' font: a Type 3 font whose one glyph has no width.
  const size_t marks = out.find("/PndMarks ");
  ASSERT_NE(marks, std::string::npos) << out;
  const size_t font = out.rfind("<<", marks);
  EXPECT_NE(out.substr(font, out.find("endobj", marks) - font).find("/Widths [ 0 ]"), std::string::npos) << out;
}

// A number past what any page holds in a run's matrix leaves the run as it was drawn; a width past
// it is written within what readers take. The file's own numbers are kept as they stand; those
// the editor writes are sound, never bytes it did not write.
TEST(PdfFileEditTest, WritesOnlySoundNumbers) {
  const std::string huge = "1" + std::string(60, '0') + ".5";
  {
    TFile file;
    file.tm = "1 0 0 -1 " + huge + " 0";
    int untouched = -1;
    const std::string out = Edit(file.Bytes(), untouched);
    EXPECT_EQ(untouched, 1);  // the run
    const fuzz::TPdfRead read = fuzz::ReadPdf(out);
    EXPECT_EQ(read.problem, "");
    EXPECT_TRUE(read.strangeOperators.empty());
    ASSERT_EQ(read.contents.size(), 1u);
    EXPECT_NE(read.contents[0].find(huge + " 0 Tm\n0 0 Td <0001> Tj"), std::string::npos) << read.contents[0];
  }
  {
    TFile file;
    file.widths = "[0 [500 " + huge + " -" + huge + " 0]]";
    int untouched = -1;
    const std::string out = Edit(file.Bytes(), untouched, false);
    EXPECT_EQ(untouched, 0);
    ExpectSound(out);
    const fuzz::TPdfRead read = fuzz::ReadPdf(out);
    ASSERT_EQ(read.contents.size(), 1u);
    EXPECT_NE(read.contents[0].find("[<0001> 1000000000 <0002> -1000000000 <0003>] TJ"), std::string::npos)
        << read.contents[0];
  }
}

// Maps and widths of ranges are read as ranges: 400 ranges of every code each cost no more than
// the file's bytes; a later entry overrides an earlier one, range or code, whichever is longer.
TEST(PdfFileEditTest, ReadsRangesAsRanges) {
  std::string wide, wideWidths;
  for (int i = 0; i < 400; ++i) wide += "<0000> <FFFF> <0041>\n", wideWidths += "0 65535 500 ";
  struct TCase {
    const char* name;
    std::string map, widths;
    int untouched;
    const char* shown;
  };
  const std::vector<TCase> cases = {
      {"own entries after the wide ranges",
       kMap + "400 beginbfrange\n" + wide + "endbfrange\n" + kOwnMap + kMapEnd,
       "[" + wideWidths + "0 [500 700 300 0]]", 0, "[<000100020003>] TJ"},
      {"wide ranges after the own entries",
       kMap + kOwnMap + "400 beginbfrange\n" + wide + "endbfrange\n" + kMapEnd,
       "[0 [500 700 300 0] " + wideWidths + "]", 1, "[<0001> -200 <0002> 200 <0003>] TJ"},
      {"one code over a range",
       kMap + "1 beginbfrange\n<0000> <FFFF> <0041>\nendbfrange\n1 beginbfchar\n<0001> <0048>\nendbfchar\n"
           "1 beginbfrange\n<0002> <0003> [<0069> <0021>]\nendbfrange\n" + kMapEnd,
       "[0 65535 500 1 [700] 2 3 300 3 [0]]", 0, "[<000100020003>] TJ"},
      {"ranges that wrap past the last code",
       kMap + kOwnMap + "2 beginbfrange\n<FFF0> <1000F> <0041>\n<FFFFFFFF> <0000> <0041>\nendbfrange\n" + kMapEnd,
       "[0 [500 700 300 0] 65530 4294967300 500 -5 0 700 4294967295 [1 2 3]]", 0, "[<000100020003>] TJ"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFile file;
    file.map = c.map;
    file.widths = c.widths;
    int untouched = -1;
    const std::string out = Edit(file.Bytes(), untouched, false);
    EXPECT_EQ(untouched, c.untouched);
    ExpectSound(out);
    const fuzz::TPdfRead read = fuzz::ReadPdf(out);
    ASSERT_EQ(read.contents.size(), 1u);
    EXPECT_NE(read.contents[0].find(c.shown), std::string::npos) << read.contents[0];
  }
}

// An object that begins inside another (in its stream's data, in a string of its dictionary) is
// refused as a damaged table is: what is copied of one object is all of it and nothing of another.
TEST(PdfFileEditTest, RefusesObjectsThatOverlap) {
  TFile inStream;
  inStream.imageData = "9 0 obj\n<< >>\nendobj\n";
  inStream.imageData += std::string(12 - inStream.imageData.size() % 12, '\x7f');
  std::string pdf = inStream.Bytes();
  inStream.at[9] = pdf.find("9 0 obj");
  TFile inString;
  inString.pageExtra = "/Note (9 0 obj << >> endobj)";
  std::string stringPdf = inString.Bytes();
  inString.at[9] = stringPdf.find("9 0 obj");
  TFile shortLength;
  shortLength.more = {{9, "<< /Length 2 >>\nstream\nabcdef\nendstream"}};
  for (const auto& [name, file] : std::vector<std::pair<const char*, TFile>>{
           {"in a stream's data", inStream}, {"in a string", inString}, {"a stream longer than its length", shortLength}}) {
    SCOPED_TRACE(name);
    int untouched = -1;
    try {
      Edit(file.Bytes(), untouched);
      ADD_FAILURE() << "edited";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("objects cannot be told apart"), std::string::npos) << e.what();
    }
  }
}

// New objects are numbered past every object the file refers to, held or not: a page whose
// content names a missing object keeps naming nothing; a number past what a file may hold is
// refused where new objects are needed.
TEST(PdfFileEditTest, NumbersNewObjectsPastEveryReference) {
  TFile file;
  file.pageExtra = "/Annots [12 0 R] /Missing 9 0 R";
  int untouched = -1;
  const std::string out = Edit(file.Bytes(), untouched);
  EXPECT_EQ(untouched, 0);
  ExpectSound(out);
  const std::set<int> numbers = Numbers(out);
  EXPECT_EQ(numbers.count(9), 0u);
  EXPECT_EQ(numbers.count(12), 0u);
  ASSERT_GT(numbers.size(), 8u);  // the new maps, the picture's font and glyph
  EXPECT_GT(*std::next(numbers.begin(), 8), 12);
  // An edit that makes no new object: the table still ends at the last object the file holds
  // (which readers check), the reference past it naming nothing as before.
  TPageEdit runOnly = Page();
  runOnly.pictures.clear();
  const std::string content = EditPdf(file.Bytes(), {}, {runOnly}, untouched);
  EXPECT_EQ(untouched, 0);
  ExpectSound(content);
  EXPECT_EQ(*Numbers(content).rbegin(), 8);
  TFile far;
  far.pageExtra = "/Missing 9000000 0 R";
  EXPECT_THROW(Edit(far.Bytes(), untouched), std::exception);
}

// Pages whose resources come out the same share one dictionary, the others dropped from the file;
// a dictionary that something else names as well, or that pages share already, stays where it is.
TEST(PdfFileEditTest, PagesWhoseResourcesComeOutTheSameShareThem) {
  TFile file;
  std::vector<std::pair<int, std::string>> objects = file.Objects();
  const std::string resources = "<< /Font << /F5 5 0 R >> /XObject << /Im9 8 0 R >> >>";
  // Pages 3, 10 and 11 have resources of their own, 12 and 13 share one; object 22 is named by the
  // catalog too.
  const std::vector<std::pair<int, int>> pages = {{3, 20}, {10, 21}, {11, 22}, {12, 23}, {13, 23}};
  std::string kids;
  for (const auto& [page, ownResources] : pages) {
    const std::string body = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " +
                             std::to_string(ownResources) + " 0 R >>";
    if (page == 3) objects[2].second = body;
    else objects.emplace_back(page, body);
    kids += std::to_string(page) + " 0 R ";
  }
  objects[0].second = "<< /Type /Catalog /Pages 2 0 R /PndAlso 22 0 R >>";
  objects[1].second = "<< /Type /Pages /Kids [" + kids + "] /Count 5 >>";
  for (int r : {20, 21, 22, 23}) objects.emplace_back(r, resources);
  const std::string pdf = Pdf(objects);
  int untouched = -1;
  const std::string out = EditPdf(pdf, {Font()}, std::vector<TPageEdit>(5, Page()), untouched);
  EXPECT_EQ(untouched, 0);
  ExpectSound(out, pdf);
  const std::set<int> numbers = Numbers(out);
  EXPECT_EQ(numbers.count(21), 0u);
  for (int kept : {20, 22, 23}) EXPECT_EQ(numbers.count(kept), 1u) << kept;
  QPDF read;
  read.processMemoryFile("edited", out.data(), out.size());
  std::vector<QPDFObjectHandle> edited = read.getAllPages();
  ASSERT_EQ(edited.size(), 5u);
  const std::vector<int> named = {20, 20, 22, 23, 23};
  for (size_t i = 0; i < edited.size(); ++i) {
    SCOPED_TRACE(i);
    QPDFObjectHandle r = edited[i].getKey("/Resources");
    EXPECT_EQ(r.getObjectID(), named[i]);
    // Each page's dictionary names what its content now shows: the picture's font beside its own.
    EXPECT_TRUE(r.getKey("/Font").hasKey("/F5"));
    EXPECT_EQ(r.getKey("/Font").getKeys().size(), 2u) << r.unparseResolved();
  }
  EXPECT_TRUE(fuzz::HoldsText(fuzz::ReadPdf(out), u"\U0001F4E6"));
}

// Bad input: a clear error or a sound file, never a crash or a hang.
TEST(PdfFileEditTest, BadInputIsRefusedOrWrittenSound) {
  const auto with = [](auto aChange) {
    TFile file;
    aChange(file);
    return file.Bytes();
  };
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"an exponent", with([](TFile& f) { f.tm = "1 0 0 -1 1e300 0"; })},
      {"not-a-number words", with([](TFile& f) { f.tm = "nan 0 0 inf -. 0"; })},
      {"a number of dots", with([](TFile& f) { f.widths = "[0 [500 1.2.3 --5 0]]"; })},
      {"a negative object number", with([](TFile& f) { f.pageExtra = "/Missing -3 0 R"; })},
      {"a huge object number", with([](TFile& f) { f.pageExtra = "/Missing 99999999999999999999 0 R"; })},
      {"a size of 2^31", with([](TFile& f) { f.trailer = "/Size 2147483648"; })},
      {"a generation past 65535", with([](TFile& f) { f.pageExtra = "/Missing 3 70000 R"; })},
      {"a map of 2^32 codes", with([](TFile& f) { f.map = kMap + kOwnMap + "1 beginbfrange\n<00000000> <FFFFFFFF> <0041>\nendbfrange\n" + kMapEnd; })},
      {"widths of 2^63", with([](TFile& f) { f.widths = "[0 [500 700 300 0] 9223372036854775807 9223372036854775807 5]"; })},
  };
  for (const auto& [name, pdf] : inputs) {
    SCOPED_TRACE(name);
    int untouched = -1;
    try {
      const std::string out = Edit(pdf, untouched);
      if (out != pdf) ExpectSound(out, pdf);
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()), "");
    }
  }
}

}  // namespace
}  // namespace pnd
