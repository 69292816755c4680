#include "render/pdf/pdf_text_layer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <fcntl.h>
#include <unistd.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "foundation/exceptions.h"
#include "render/pdf/pdf_file_edit.h"
#include "render/text/text_shape.h"

namespace pnd {

namespace {
// The recording's own steps (below): a run drawn, a picture drawn.
void RecordRun(TPdfTextRecord::TState& aState, const TGlyphRunText& aRun, size_t aFace,
               const std::vector<std::pair<std::string, int>>& aFaceFiles);
void RecordPicture(TPdfTextRecord::TState& aState, const TPdfTextRecord::TPicture& aPicture);
}  // namespace

// ---- Recording ----

void TPdfTextRecord::NextGlyphRun(const TGlyphRunText* aRun) {
  if (aRun == nullptr || !fRecording) return;
  // Runs of one face mostly follow each other.
  if (fFaces.empty() || fFaces[fLastFace].second != aRun->faceIndex || fFaces[fLastFace].first != aRun->faceFile) {
    fLastFace = 0;
    while (fLastFace < fFaces.size() &&
           (fFaces[fLastFace].second != aRun->faceIndex || fFaces[fLastFace].first != aRun->faceFile))
      ++fLastFace;
    if (fLastFace == fFaces.size()) fFaces.emplace_back(aRun->faceFile, aRun->faceIndex);
  }
  RecordRun(*fState, *aRun, fLastFace, fFaces);
}

void TPdfTextRecord::NextPicture(const TGlyphPicture* aPicture) {
  if (aPicture == nullptr || !fRecording) return;
  const QRectF page = DeviceToPoints().mapRect(aPicture->device.mapRect(aPicture->box));
  RecordPicture(*fState, {aPicture->text, aPicture->box, page, aPicture->em, aPicture->left, aPicture->right,
                          aPicture->rtl, aPicture->width});
}

namespace {

// Qt's writer lays its device's pixels on the page's paint area, y down.
QTransform PixelsToPoints(const QPageLayout& aLayout, int aResolution, bool aFullPage) {
  const double k = aResolution > 0 ? 72.0 / aResolution : 1;
  const QRectF full = aLayout.fullRectPoints();
  const QPointF origin = aFullPage ? QPointF() : aLayout.paintRectPoints().topLeft();
  return QTransform(k, 0, 0, -k, origin.x(), full.height() - origin.y());
}

}  // namespace

bool TPdfTextWriter::newPage() {
  if (!QPdfWriter::newPage()) return false;
  NextPage();
  return true;
}

QTransform TPdfTextWriter::DeviceToPoints() const { return PixelsToPoints(pageLayout(), resolution(), false); }

bool TPdfTextPrinter::newPage() {
  if (!QPrinter::newPage()) return false;
  NextPage();
  return true;
}

QTransform TPdfTextPrinter::DeviceToPoints() const { return PixelsToPoints(pageLayout(), resolution(), fullPage()); }

// ---- The text layer ----

namespace {

using TRun = TPdfTextRecord::TRun;

std::u16string U16(const QString& aText) { return std::u16string(reinterpret_cast<const char16_t*>(aText.utf16()), aText.size()); }

// Whether a reader may be given the character: not a control (but the white space a text holds)
// nor a noncharacter, which no reader should return; such a character drawn (a missing-glyph box)
// reads as U+FFFD.
bool Readable(char32_t aChar) {
  if (aChar == u'\t' || aChar == u'\n' || aChar == u'\r') return true;
  if (aChar < 0x20 || (aChar >= 0x7F && aChar < 0xA0)) return false;
  return !((aChar >= 0xFDD0 && aChar <= 0xFDEF) || (aChar & 0xFFFE) == 0xFFFE);
}

// A text as written into a map or a text string: a lone surrogate (which no valid UTF-16 holds),
// a control or a noncharacter becomes U+FFFD.
std::u16string Clean(std::u16string aText) {
  for (size_t i = 0; i < aText.size(); ++i) {
    const char16_t c = aText[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < aText.size() && aText[i + 1] >= 0xDC00 && aText[i + 1] <= 0xDFFF) {
      const char32_t u = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (aText[i + 1] - 0xDC00);
      if (!Readable(u)) aText.replace(i, 2, 1, char16_t(0xFFFD));
      else ++i;
    } else if ((c >= 0xD800 && c <= 0xDFFF) || !Readable(c)) {
      aText[i] = 0xFFFD;
    }
  }
  return aText;
}

// How often each value was met: few values each, so a list.
template <class T>
struct TTally {
  std::vector<std::pair<T, int>> counts;
  // (Where the value is counted: a value keeps its place.)
  uint32_t Add(const T& aValue) {
    for (size_t i = 0; i < counts.size(); ++i)
      if (counts[i].first == aValue) {
        ++counts[i].second;
        return static_cast<uint32_t>(i);
      }
    counts.emplace_back(aValue, 1);
    return static_cast<uint32_t>(counts.size() - 1);
  }
  bool Empty() const { return counts.empty(); }
  // The value met most often (the first of those met as often); null when none was.
  const T* Most() const {
    const std::pair<T, int>* best = nullptr;
    for (const auto& c : counts)
      if (!best || c.second > best->second) best = &c;
    return best ? &best->first : nullptr;
  }
};

// One face of the file as the writer subsets it: codes in the order of first use, after the
// missing glyph.
struct TFace {
  const TShapeFace* shape = nullptr;
  std::string postScriptName;
  std::vector<uint32_t> codeOf;         // glyph id to code plus one (0: none)
  std::vector<uint32_t> glyphOf;        // code to glyph id
  // Per code: how often each text was wanted of it.
  std::vector<TTally<std::u16string>> wanted;
  std::vector<std::u16string> chosen;  // per code: the text its map gives
  std::vector<TTally<double>> widths;  // per code: how often each width was drawn
  int font = -1;                       // its map's index in the edits, when changed
  // The outlines of the glyphs that runs draw as shapes, by code.
  std::map<uint32_t, std::vector<pdfedit::TPathStep>> outlines;
  // Further codes, after the writer's: by the code whose glyph they show, text and width.
  std::map<std::tuple<uint32_t, std::u16string, double>, uint32_t> extra;
  uint32_t Extra(uint32_t aCode, const std::u16string& aText, double aWidth) {
    auto key = std::make_tuple(aCode, aText, aWidth);
    auto it = extra.find(key);
    if (it != extra.end()) return it->second;
    return extra.emplace(std::move(key), static_cast<uint32_t>(glyphOf.size() + extra.size())).first->second;
  }

  uint32_t Code(uint32_t aGlyph) {
    if (aGlyph >= codeOf.size()) codeOf.resize(std::max<size_t>(aGlyph + 1, 2 * codeOf.size()), 0);
    uint32_t& code = codeOf[aGlyph];  // the code plus one; 0 for none yet
    if (code == 0) {
      glyphOf.push_back(aGlyph);
      wanted.emplace_back();
      widths.emplace_back();
      code = static_cast<uint32_t>(glyphOf.size());
    }
    return code - 1;
  }
};

std::string PostScriptName(const TShapeFace* aFace) {
  const std::string name = FaceTable(aFace, "name");
  const auto u16 = [&](size_t at) {
    return at + 2 <= name.size()
               ? static_cast<uint32_t>((static_cast<unsigned char>(name[at]) << 8) | static_cast<unsigned char>(name[at + 1]))
               : 0u;
  };
  const uint32_t count = u16(2), strings = u16(4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t rec = 6 + 12 * static_cast<size_t>(i);
    const uint32_t platform = u16(rec), nameId = u16(rec + 6), length = u16(rec + 8), offset = u16(rec + 10);
    if (nameId != 6 || strings + offset + length > name.size()) continue;
    std::string out;
    const size_t at = strings + offset;
    if (platform == 3 || platform == 0) {
      for (size_t k = 0; k + 1 < length; k += 2) out += static_cast<char>(name[at + k + 1]);
    } else {
      out.assign(name, at, length);
    }
    if (!out.empty()) return out;
  }
  return {};
}

// The UTF-16 units from which a to-Unicode map's value no longer reaches every reader.
constexpr size_t kLongestMapped = 64;

// A cluster of a run as drawn: glyphs [first, end) in the order drawn, and its characters.
struct TCluster {
  size_t first = 0, end = 0;
  std::u16string text;
  std::vector<std::u16string> pieces;  // per glyph: the characters a reader should get of it
                                       // (a cluster of one glyph: in `single` instead)
  std::u16string single;
  bool ordered = true;                 // the pieces, read in the glyphs' order, give the text
  const std::u16string& Piece(size_t aGlyph) const { return end - first == 1 ? single : pieces[aGlyph]; }
  bool marks = false;                  // each glyph has its own character, in another order
  bool whole = false;                  // a whole run, shown by one glyph whatever its direction
  // Glyphs [aFirst, aEnd), nothing worked out yet (the strings' memory kept for reuse).
  void Restart(size_t aFirst, size_t aEnd) {
    first = aFirst;
    end = aEnd;
    text.clear();
    pieces.clear();
    single.clear();
    ordered = true;
    marks = whole = false;
  }
};

// The characters of a text, each as its UTF-16 units, into aOut (whose strings are reused).
void Characters(const std::u16string& aText, std::vector<std::u16string>& aOut) {
  size_t count = 0;
  for (size_t i = 0; i < aText.size(); ++count) {
    const size_t n = aText[i] >= 0xD800 && aText[i] <= 0xDBFF && i + 1 < aText.size() ? 2 : 1;
    if (count == aOut.size()) aOut.emplace_back();
    aOut[count].assign(aText, i, n);
    i += n;
  }
  aOut.resize(count);
}

std::vector<std::u16string> Characters(const std::u16string& aText) {
  std::vector<std::u16string> out;
  Characters(aText, out);
  return out;
}

char32_t CodePoint(const std::u16string& aChar) {
  if (aChar.size() == 2) return 0x10000 + ((static_cast<char32_t>(aChar[0]) - 0xD800) << 10) + (aChar[1] - 0xDC00);
  return aChar.empty() ? 0 : aChar[0];
}

// A text of a right-to-left run as readers want it: readers turn a right-to-left line's
// characters round, those of one glyph or one marked cluster included, but keep a stretch of
// left-to-right letters (a flag's regional indicators) in its order: the text is given with its
// stretches and other characters the other way round. With aMarkRuns, a run of marks keeps its
// order too (as PDFium reads a marked text: it turns letters round, not the marks between them).
std::u16string Reversed(const std::u16string& aText, bool aMarkRuns = false) {
  // (One character reads the same either way round.)
  if (aText.size() < 2 || (aText.size() == 2 && aText[0] >= 0xD800 && aText[0] <= 0xDBFF)) return aText;
  const std::vector<std::u16string> chars = Characters(aText);
  std::vector<std::u16string> pieces;
  int stretch = 0;  // 1: the last piece is a stretch of left-to-right letters, 2: of marks
  for (const std::u16string& c : chars) {
    const UCharDirection d = u_charDirection(static_cast<UChar32>(CodePoint(c)));
    const int kind = d == U_LEFT_TO_RIGHT ? 1 : aMarkRuns && d == U_DIR_NON_SPACING_MARK ? 2 : 0;
    if (kind != 0 && kind == stretch)
      pieces.back() += c;
    else
      pieces.push_back(c);
    stretch = kind;
  }
  std::u16string out;
  for (size_t p = pieces.size(); p-- > 0;) out += pieces[p];
  return out;
}

// Which readers read a right-to-left run's letters in logical order. Each reader turns round only
// the right-to-left letters it knows as such, and reads others in the order they stand, left to
// right: MuPDF knows every right-to-left script; PDFium and pdf.js none beyond the BMP (Adlam,
// Hanifi Rohingya, Mende Kikakui and the historic scripts); poppler none beyond the BMP either,
// nor those from U+07C0 on (NKo, Samaritan, Mandaic, the Arabic extensions).
enum class TRightToLeft {
  kEveryReader,    // what every reader knows, or letters of both kinds below (left as they are)
  kAllButPoppler,  // only letters that poppler alone does not know
  kMuPdfOnly,      // only letters beyond the BMP
};

TRightToLeft RightToLeftReaders(const std::u16string& aText) {
  bool beyond = false, notPoppler = false;
  for (size_t i = 0; i < aText.size(); ++i) {
    char32_t u = aText[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < aText.size()) u = CodePoint(aText.substr(i++, 2));
    const UCharDirection d = u_charDirection(static_cast<UChar32>(u));
    if (d != U_RIGHT_TO_LEFT && d != U_RIGHT_TO_LEFT_ARABIC) continue;
    if (u > 0xFFFF)
      beyond = true;
    else if (u >= 0x07C0 && u <= 0x08FF)
      notPoppler = true;
    else
      return TRightToLeft::kEveryReader;
  }
  if (beyond == notPoppler) return TRightToLeft::kEveryReader;
  return beyond ? TRightToLeft::kMuPdfOnly : TRightToLeft::kAllButPoppler;
}

// What a reader should get of a glyph that stands for one character alone. A right-to-left run
// draws a paired or mirrored character (a bracket, a quote, < >) by the glyph of its mirror
// image: the map gives that image, as Qt's own map does. PDFium, which mirrors every such
// character of a stretch it turns round, then reads the bracket as typed (given as typed, it
// would read the other one); pdf.js and MuPDF, which do not mirror, read it as from Qt's file,
// and poppler too but where its line is marked whole (MarkMirroredLines), which may instead give
// it as typed by a code of its own. (A face that draws the mirrored form by a glyph of its own
// keeps the character as typed.)
std::u16string AsDrawnAlone(const TRun& aRun, size_t aGlyph, const std::u16string& aText, const TShapeFace* aFace) {
  if (!aRun.rtl || !aFace || aText.size() != 1 || !u_isMirrored(aText[0])) return aText;
  const UChar32 image = u_charMirror(aText[0]);
  if (image == aText[0] || image > 0xFFFF || NominalGlyph(aFace, static_cast<char32_t>(image)) != aRun.glyphs[static_cast<qsizetype>(aGlyph)])
    return aText;
  return std::u16string(1, static_cast<char16_t>(image));
}

// Where the marks after a text's base begin: at its first nonspacing mark, where characters that
// are none come before it (npos where none do, or where the last of them is a format character,
// which pdf.js passes over at a glyph's end).
size_t MarksAfterBase(const std::u16string& aText) {
  UChar32 before = 0;  // the character before
  for (size_t i = 0; i < aText.size();) {
    UChar32 u = aText[i];
    size_t n = 1;
    if (U16_IS_LEAD(u) && i + 1 < aText.size() && U16_IS_TRAIL(aText[i + 1])) u = U16_GET_SUPPLEMENTARY(u, aText[i + 1]), n = 2;
    if (u_charType(u) == U_NON_SPACING_MARK)
      return i == 0 || u_charType(before) == U_FORMAT_CHAR ? std::u16string::npos : i;
    before = u;
    i += n;
  }
  return std::u16string::npos;
}

// Whether a cluster is one glyph that the map gives as the mirror image of its character.
bool Mirrored(const TCluster& aCluster) {
  return aCluster.end - aCluster.first == 1 && aCluster.text.size() == 1 && aCluster.single.size() == 1 &&
         aCluster.single != aCluster.text;
}

// The clusters of a run, in the order drawn, each with the pieces its glyphs stand for: a glyph
// alone its whole cluster; several glyphs each the characters from the one it draws by the face's
// character map up to the next such, where those come in the order a reader meets the glyphs
// (left to right, or right to left in a right-to-left run; the first glyph met may be a form the
// character map does not reach); else the first glyph a reader meets the whole cluster and the
// others nothing.
// (Into aOut, whose clusters' memory is reused.)
void Clusters(const TRun& aRun, const TShapeFace* aFace, std::vector<TCluster>& aOut) {
  std::vector<TCluster>& out = aOut;
  const size_t n = std::min(static_cast<size_t>(aRun.glyphs.size()), aRun.clusters.size());
  const int length = static_cast<int>(aRun.text.size());
  // Most runs: a glyph to each character, none of them a surrogate.
  bool simple = static_cast<size_t>(length) == n;
  for (size_t i = 0; i < n && simple; ++i) simple = aRun.clusters[i] == static_cast<int>(aRun.rtl ? n - 1 - i : i);
  if (simple) {
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const char16_t u = aRun.text.at(aRun.clusters[i]).unicode();
      TCluster& c = out[i];
      c.Restart(i, i + 1);
      c.text.assign(1, (u >= 0xD800 && u <= 0xDFFF) || !Readable(u) ? char16_t(0xFFFD) : u);
      c.single = AsDrawnAlone(aRun, i, c.text, aFace);
    }
    return;
  }
  // (Kept from one run to the next.)
  thread_local std::vector<int> starts;
  thread_local std::vector<size_t> order, at;
  thread_local std::vector<std::u16string> chars;
  thread_local std::vector<uint32_t> nominal;
  thread_local std::vector<bool> taken;
  starts.assign(aRun.clusters.begin(), aRun.clusters.begin() + static_cast<std::ptrdiff_t>(n));
  std::sort(starts.begin(), starts.end());
  const auto* units = reinterpret_cast<const char16_t*>(aRun.text.utf16());
  size_t count = 0;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && aRun.clusters[j] == aRun.clusters[i]) ++j;
    if (count == out.size()) out.emplace_back();
    TCluster& c = out[count++];
    c.Restart(i, j);
    const int begin = std::clamp(aRun.clusters[i], 0, length);
    const auto next = std::upper_bound(starts.begin(), starts.end(), aRun.clusters[i]);
    const int end = next == starts.end() ? length : std::clamp(*next, begin, length);
    c.text = Clean(std::u16string(units + begin, units + end));
    const size_t k = j - i;
    if (k > 1) c.pieces.assign(k, std::u16string());
    if (k == 1) {
      c.single = c.text;
    } else {
      // The glyphs in the order a reader meets them.
      order.resize(k);
      for (size_t g = 0; g < k; ++g) order[g] = aRun.rtl ? k - 1 - g : g;
      Characters(c.text, chars);
      // Each glyph the character (not yet taken) whose nominal glyph it is; the first glyph met
      // may be a form the character map does not reach (a contextual form of the cluster's first
      // character).
      const size_t none = chars.size();
      at.assign(k, none);
      taken.assign(chars.size(), false);
      bool split = aFace != nullptr;
      nominal.clear();
      if (split)
        for (const std::u16string& ch : chars) nominal.push_back(NominalGlyph(aFace, CodePoint(ch)));
      for (size_t g = 0; g < k && split; ++g) {
        const uint32_t glyph = aRun.glyphs[static_cast<qsizetype>(i + order[g])];
        for (size_t ch = 0; ch < chars.size() && at[g] == none; ++ch)
          if (!taken[ch] && nominal[ch] == glyph) at[g] = ch, taken[ch] = true;
        if (at[g] == none && g > 0) split = false;
      }
      // In the order a reader meets the glyphs, each glyph's piece runs to the next glyph's
      // character; glyphs that each have a character but are met in another order (marks that the
      // face stacks otherwise) stand each for its own, the characters no glyph took going to the
      // glyph of the character before them.
      bool rising = split;
      for (size_t g = 1; g < k && rising; ++g) rising = at[g] != none && (g == 1 && at[0] == none ? at[g] > 0 : at[g] > at[g - 1]);
      if (rising) {
        for (size_t g = 0; g < k; ++g) {
          const size_t a = g == 0 ? 0 : at[g], b = g + 1 < k ? at[g + 1] : chars.size();
          for (size_t ch = a; ch < b; ++ch) c.pieces[order[g]] += chars[ch];
        }
      } else if (split && std::find(at.begin(), at.end(), none) == at.end()) {
        std::vector<size_t> glyphOf(chars.size(), k);
        for (size_t g = 0; g < k; ++g)
          if (at[g] != none) glyphOf[at[g]] = g;
        size_t owner = at[0] == none ? 0 : k;
        for (size_t ch = 0; ch < chars.size(); ++ch) {
          if (glyphOf[ch] < k) owner = glyphOf[ch];
          c.pieces[order[owner < k ? owner : 0]] += chars[ch];
        }
        c.ordered = false;
        c.marks = true;
      } else {
        c.pieces[order[0]] = c.text;
        c.ordered = false;
      }
    }
    // Readers put the characters of a right-to-left line in logical order by turning the line's
    // characters round, those of one glyph or one marked cluster included: these are given the
    // other way round.
    if (aRun.rtl)
      for (std::u16string& piece : c.pieces) piece = Reversed(piece);
    if (aRun.rtl && k == 1) c.single = AsDrawnAlone(aRun, i, Reversed(c.single), aFace);
    i = j;
  }
  out.resize(count);
}

std::vector<TCluster> Clusters(const TRun& aRun, const TShapeFace* aFace) {
  std::vector<TCluster> out;
  Clusters(aRun, aFace, out);
  return out;
}

// The pen's way over a picture's characters, in the image's unit square (y up).
pdfedit::TPictureEdit PictureEdit(const TPdfTextRecord::TPicture& aPicture) {
  pdfedit::TPictureEdit edit;
  const QRectF& box = aPicture.box;
  edit.x0 = aPicture.page.left();
  edit.x1 = aPicture.page.right();
  edit.y0 = aPicture.page.top();
  edit.y1 = aPicture.page.bottom();
  edit.text = Clean(U16(aPicture.text));
  if (!(box.height() > 0) || !(box.width() > 0) || !(aPicture.em > 0) || !(aPicture.right > aPicture.left)) {
    edit.text.clear();
    return edit;
  }
  edit.size = aPicture.em / box.height();
  edit.baseline = std::clamp(box.bottom() / box.height(), -1.0, 2.0);
  edit.from = (aPicture.left - box.left()) / box.width();
  edit.way = (aPicture.right - aPicture.left) / box.width();
  edit.lineFrom = -box.left() / box.width();
  edit.lineTo = (std::max(aPicture.width, aPicture.right) - box.left()) / box.width();
  edit.bounds = true;
  return edit;
}

// A run drawn once or more (the runs of one content held together share it, and are looked at
// once), with its face's codes (and its clusters while its edit is worked out).
struct TRunPlan {
  TFace* face = nullptr;
  const TRun* run = nullptr;
  std::vector<uint32_t> codes;
  std::vector<TCluster> clusters;
  // The run's edit as far as the run alone decides it, once worked out; and whether it changes
  // the page.
  std::optional<pdfedit::TRunEdit> edit;
  bool changes = false;
  // Right to left, a glyph mapped to the mirror image of its character (a bracket): its line may
  // be marked whole where no run of it marks glyphs of its own (MarkMirroredLines).
  bool mirrored = false;
  // As new, its lists' memory kept (a run read into the memory of one let go starts afresh).
  void Restart() {
    std::vector<uint32_t> keptCodes = std::move(codes);
    std::vector<TCluster> keptClusters = std::move(clusters);
    *this = TRunPlan();
    keptCodes.clear();
    keptClusters.clear();
    codes = std::move(keptCodes);
    clusters = std::move(keptClusters);
  }
};

// A run as read back from the recording, with its plan: one for every mark that draws it.
struct TReadRun {
  TRun run;
  TRunPlan plan;
  uint32_t users = 0;  // the slots and the current page's marks that hold it
};

// A page's picture or run, as read back from the recording.
struct TReadMark {
  bool picture = false;
  TPdfTextRecord::TPicture image;
  TReadRun* run = nullptr;
};

// The text layer worked out from the recording, step by step: the runs and their faces' codes,
// the text each code's map gives, each run's edit, the pages' edits and the faces' new maps.
class TLayerPlanner {
 public:
  // aFaces: the faces of the recording, each with its codes and what each code is wanted to
  // stand for, drawn how wide.
  explicit TLayerPlanner(std::vector<TFace>& aFaces) : fFaces(aFaces) {}

  // Each code's map gives the text most often wanted of it.
  void ChooseTexts();
  // A page's edit (when aEdit is given: new, or another page's, which it replaces) from its
  // pictures and runs as drawn; whether its content changes.
  bool PlanPage(const std::vector<TReadMark>& aMarks, pdfedit::TPageEdit* aEdit);
  // A face whose map the writer would make otherwise, or with further codes, gets its own.
  std::vector<pdfedit::TFontMap> FontMaps();

 private:
  // The run's edit as far as the run alone decides it.
  void PlanRunEdit(TRunPlan& aPlan);
  // A cluster that the maps cannot tell (where the font takes no further codes), or longer than a
  // map can give, is marked with its text.
  void MarkClusters(const TRunPlan& aPlan, const TCluster& aCluster, pdfedit::TRunEdit& aEdit) const;
  // (Without aEdit, only the further codes its lines take.)
  static void MarkMirroredLines(const std::vector<TReadMark>& aMarks, pdfedit::TPageEdit* aEdit);
  // A glyph that stands for another text than its code's map gives, and a cluster of several
  // glyphs that readers would not read whole, are shown with further codes; whether any was.
  bool ShowWithFurtherCodes(const TRunPlan& aPlan, const TCluster& aCluster, pdfedit::TRunEdit& aEdit);
  // Right to left with letters off the baseline (Nastaliq's cascades): each word marked.
  static void MarkStackedWords(const TRunPlan& aPlan, pdfedit::TRunEdit& aEdit);
  // The width (thousandths of the size) the glyph was drawn with.
  static double Advance(const TRun& aRun, size_t aGlyph) {
    return aGlyph < aRun.advances.size() && aRun.pixelSize > 0 ? aRun.advances[aGlyph] / aRun.pixelSize * 1000 : 0.0;
  }
  // Whether the cluster's glyphs stand on one line.
  static bool Level(const TRun& aRun, const TCluster& aCluster) {
    for (size_t g = aCluster.first + 1; g < aCluster.end; ++g)
      if (!(std::abs(aRun.positions[static_cast<qsizetype>(g)].y() - aRun.positions[static_cast<qsizetype>(aCluster.first)].y()) <=
            1e-6 * std::max(1.0, aRun.pixelSize)))
        return false;
    return true;
  }

  std::vector<TFace>& fFaces;
  std::vector<TCluster> fClusters;  // (the memory of the clusters of the run planned)
};

void TLayerPlanner::ChooseTexts() {
  // (A glyph that is silent where it is one of several of a cluster is drawn there as its outline:
  // where it speaks, its code does.)
  for (TFace& face : fFaces) {
    face.chosen.resize(face.glyphOf.size());
    for (size_t code = 0; code < face.glyphOf.size(); ++code) {
      TTally<std::u16string>& wanted = face.wanted[code];
      const auto silent = std::find_if(wanted.counts.begin(), wanted.counts.end(), [](const auto& c) { return c.first.empty(); });
      const int silences = silent == wanted.counts.end() ? 0 : silent->second;
      if (silent != wanted.counts.end() && wanted.counts.size() > 1) silent->second = 0;
      if (const std::u16string* most = wanted.Most()) face.chosen[code] = *most;
      if (silent != wanted.counts.end()) silent->second = silences;
    }
  }
}

void TLayerPlanner::MarkClusters(const TRunPlan& aPlan, const TCluster& aCluster, pdfedit::TRunEdit& aEdit) const {
  const TRun& run = *aPlan.run;
  const TFace& face = *aPlan.face;
  const TCluster& c = aCluster;
  // Marks stacked in another order than their characters: readers that read right-to-left text
  // put them in their canonical order themselves, as they do from Qt's own maps; left to right,
  // and marks stacked above or below their base, readers that place what they read take the
  // cluster from its mark. (Where the font takes no further codes.)
  bool told = c.ordered || (c.marks && run.rtl);
  if (!run.rtl && !Level(run, c)) told = false;
  for (size_t g = c.first; g < c.end && told; ++g) told = face.chosen[aPlan.codes[g]] == c.Piece(g - c.first);
  if (!told)
    aEdit.spans.push_back({static_cast<uint32_t>(c.first), static_cast<uint32_t>(c.end), run.rtl ? Reversed(c.text) : c.text, {}, false});
  // Left to right, marks stacked on one place (a Thai vowel and tone mark over one consonant):
  // readers that drop a glyph drawn where the one before it stands, as a fake bold's copy, break
  // the line there and put the following letters before the mark, so the cluster is marked with
  // its text. (Readers that read only the maps read the glyphs in order as they are.)
  bool stacked = false;
  for (size_t g = c.first + 1; g < c.end && !run.rtl && !stacked; ++g)
    stacked = !(Advance(run, g) > 0) && !(Advance(run, g - 1) > 0) &&
              std::abs(run.positions[static_cast<qsizetype>(g)].x() - run.positions[static_cast<qsizetype>(g - 1)].x()) <
                  0.1 * run.pixelSize;
  // A cluster longer than a map can give every reader (poppler reads nothing of a map value of
  // 64 UTF-16 units or more; a map gives at most 256): marked with its whole text; the map gives
  // what it can to the readers that read only the maps.
  if (stacked || c.text.size() >= kLongestMapped)
    aEdit.words.push_back({static_cast<uint32_t>(c.first), static_cast<uint32_t>(c.end), run.rtl ? Reversed(c.text) : c.text, {}, false});
}

bool TLayerPlanner::ShowWithFurtherCodes(const TRunPlan& aPlan, const TCluster& aCluster, pdfedit::TRunEdit& aEdit) {
  const TRun& run = *aPlan.run;
  TFace& face = *aPlan.face;
  const TCluster& c = aCluster;
  const auto shown = [&]() -> std::vector<uint32_t>& {
    if (aEdit.shown.empty()) aEdit.shown = aPlan.codes;
    return aEdit.shown;
  };
  const auto outlined = [&]() -> std::vector<char>& {
    if (aEdit.outlined.empty()) aEdit.outlined.resize(aPlan.codes.size());
    return aEdit.outlined;
  };
  // Left to right, a glyph shown for a base and the marks after it (a consonant and its vowel sign
  // drawn as one, or a cluster shown by one glyph): readers that read only the maps (pdf.js) take
  // a glyph whose text holds a nonspacing mark for a mark without a width, and so put a blank
  // after it in the word, or join it to the line before. The glyph is shown for the characters
  // before its first such mark, and the rest follows it, where the glyph ends, as a glyph of its
  // own that draws nothing and has no width; every reader then reads the cluster in order.
  // (A cluster marked with its text as a word is left as it is: readers that read the marked text
  // would read the marks twice.)
  const auto baseAndMarks = [&](size_t g, uint32_t aCode, const std::u16string& aText, double aWidth) {
    size_t at = run.rtl ? std::u16string::npos : MarksAfterBase(aText);
    for (const pdfedit::TSpan& word : aEdit.words)
      if (word.first <= g && g < word.end) at = std::u16string::npos;
    if (at == std::u16string::npos) return false;
    shown()[g] = face.Extra(aCode, aText.substr(0, at), aWidth);
    aEdit.after.emplace_back(static_cast<uint32_t>(g), aText.substr(at));
    return true;
  };
  // Right to left, readers that read only the maps (pdf.js) or order by their own rules (MuPDF)
  // take a glyph of several characters led by a mark apart from its word: such a cluster keeps
  // its glyphs, with their marks, as the maps or the mark above tell it. Left to right, glyphs on
  // one line whose characters the maps give in order stay as they are, shown together, unless a
  // mark stands elsewhere than where its base ends: readers that place a mark by where it stands
  // read one that goes back over its base, or on beyond it, as a character of its own. (A reader
  // that reads only the maps takes a glyph whose characters hold a mark as a mark without width:
  // a cluster shown by one glyph is only for where the maps do not tell it.)
  const auto outline = [&](size_t g) {
    if (!face.shape) return;
    outlined()[g] = true;
    // Each glyph's outline is taken once per face, and written once per file.
    auto [kept, fresh] = face.outlines.try_emplace(aPlan.codes[g]);
    if (!fresh) return;
    for (const TOutlineStep& step : GlyphOutlineSteps(face.shape, run.glyphs[static_cast<qsizetype>(g)])) {
      pdfedit::TPathStep out;
      out.kind = step.kind == TOutlineStep::kMove    ? 'm'
                 : step.kind == TOutlineStep::kLine  ? 'l'
                 : step.kind == TOutlineStep::kQuad  ? 'q'
                 : step.kind == TOutlineStep::kCubic ? 'c'
                                                     : 'h';
      for (int i = 0; i < 3; ++i) out.x[i] = step.x[i], out.y[i] = step.y[i];
      kept->second.push_back(out);
    }
  };
  // A character beyond the BMP other than a right-to-left letter (an emoji or symbol a text face
  // draws) inside right-to-left text: PDFium turns its UTF-16 units round with the line (lone
  // surrogates), so its text is left out, the glyphs drawn as their outlines, rather than read as
  // other characters (as an emoji picture's there).
  const auto foreignUnits = [](const std::u16string& aText) {
    for (size_t i = 0; i < aText.size(); ++i) {
      if (!(aText[i] >= 0xD800 && aText[i] <= 0xDBFF && i + 1 < aText.size())) continue;
      const char32_t u = 0x10000 + ((static_cast<char32_t>(aText[i]) - 0xD800) << 10) + (static_cast<char32_t>(aText[i + 1]) - 0xDC00);
      if (!((u >= 0x10800 && u <= 0x10FFF) || (u >= 0x1E800 && u <= 0x1EFFF))) return true;
      ++i;
    }
    return false;
  };
  if ((run.rtl || run.inRtl) && !c.whole && face.shape && foreignUnits(c.text)) {
    for (size_t g = c.first; g < c.end; ++g) outline(g);
    return true;
  }
  if ((!run.rtl || c.whole) && c.end - c.first > 1) {
    size_t carrier = c.first;
    while (carrier < c.end && !(Advance(run, carrier) > 0)) ++carrier;
    if (carrier == c.end) carrier = c.first;
    bool clear = c.whole || !c.ordered || !Level(run, c);
    if (!clear) {
      const double left = run.positions[static_cast<qsizetype>(carrier)].x(),
                   right = left + Advance(run, carrier) * run.pixelSize / 1000;
      const double slack = 0.02 * run.pixelSize;
      for (size_t g = c.first; g < c.end && !clear; ++g)
        clear = !(Advance(run, g) > 0) && std::abs(run.positions[static_cast<qsizetype>(g)].x() - right) > slack;
    }
    if (clear) {
      double width = 0;
      for (size_t g = c.first; g < c.end; ++g) width += Advance(run, g);
      const uint32_t code = aPlan.codes[carrier];
      if (!baseAndMarks(carrier, code, c.text, std::nearbyint(width * 10) / 10))
        shown()[carrier] = face.Extra(code, c.text, std::nearbyint(width * 10) / 10);
      for (size_t g = c.first; g < c.end; ++g)
        if (g != carrier) outline(g);
      return true;
    }
  }
  // The glyphs shown as they are: one that is silent here is drawn as its outline (a code that
  // stands for nothing gives readers a character of their own making), one whose code's map gives
  // another text than it stands for here takes a further code (a vowel sign's glyph that is part
  // of a two-part vowel elsewhere).
  bool changed = false;
  for (size_t g = c.first; g < c.end; ++g) {
    const std::u16string& piece = c.Piece(g - c.first);
    const uint32_t code = aPlan.codes[g];
    if (piece.empty() && face.shape) {
      outline(g);
      changed = true;
    } else if (!piece.empty()) {
      const double* most = face.widths[code].Most();
      const double width = most ? *most : Advance(run, g);
      if (baseAndMarks(g, code, piece, width)) {
        changed = true;
      } else if (face.chosen[code] != piece) {
        shown()[g] = face.Extra(code, piece, width);
        changed = true;
      }
    }
  }
  return changed;
}

void TLayerPlanner::MarkStackedWords(const TRunPlan& aPlan, pdfedit::TRunEdit& aEdit) {
  // Readers that place what they read break such a word apart, so the words are marked, each
  // with its text.
  const TRun& run = *aPlan.run;
  bool stacked = false;
  for (size_t g = 0; g < aPlan.codes.size() && run.rtl && !stacked; ++g)
    stacked = Advance(run, g) > 0 && std::abs(run.positions[static_cast<qsizetype>(g)].y()) > 1e-6 * std::max(1.0, run.pixelSize);
  // Marks alone, vowels and points over letters on the baseline: poppler and PDFium, which place
  // what they read, take a mark that stands clear of where its base begins as a word of its own
  // (or put blanks round it), so the run is marked with its text, as one span (readers that read
  // only the maps take each marked span as a line of their own). The readers turn the text round
  // their own ways: poppler and MuPDF each character, PDFium the letters but not a run of marks
  // between them (two marks on one letter would read the other way round), and poppler reads
  // the text of a /Span alone, while PDFium and MuPDF read the innermost marked text of any tag:
  // PDFium's text goes inside the span, under a tag of its own, where it differs.
  bool marks = false;
  for (size_t k = 0; k < aPlan.clusters.size() && run.rtl && !stacked && !marks; ++k)
    for (size_t g = aPlan.clusters[k].first; g < aPlan.clusters[k].end && !marks; ++g)
      marks = aPlan.clusters[k].end - aPlan.clusters[k].first > 1 && !(Advance(run, g) > 0);
  if (marks) {
    std::u16string text;  // (the clusters are in the order drawn)
    for (size_t k = aPlan.clusters.size(); k-- > 0;) text += aPlan.clusters[k].text;
    // (Shown in the order drawn, marks before their letters, as the readers that read only the
    // maps want them.)
    pdfedit::TSpan span{0, static_cast<uint32_t>(aPlan.codes.size()), Reversed(text), Reversed(text, true), true};
    if (span.innerText == span.text) span.innerText.clear();
    // MuPDF lays a marked text over its glyphs operator by operator, matching their characters
    // from either end: where the glyphs' characters in the order drawn are not the text it reads
    // (a shadda drawn before the vowel it follows), it reads some twice. Such a run gives the
    // readers inside the span the characters as drawn: MuPDF then reads what the maps give it, and
    // PDFium, which turns the marked text round whole, the word with its marks in the order the
    // face stacks them; poppler still reads the span's text.
    std::u16string drawn;
    for (const TCluster& c : aPlan.clusters)
      for (size_t g = c.first; g < c.end; ++g) drawn += c.Piece(g - c.first);
    if (drawn != (span.innerText.empty() ? span.text : span.innerText)) span.innerText = drawn == span.text ? std::u16string() : drawn;
    // (It holds any cluster marked on its own for its length.)
    aEdit.words.assign(1, std::move(span));
    return;
  }
  const auto blank = [](const TCluster& c) {
    return std::all_of(c.text.begin(), c.text.end(), [](char16_t u) { return u == u' ' || u == 0xA0 || u == u'\t'; });
  };
  for (size_t k = 0; k < aPlan.clusters.size() && stacked;) {
    if (blank(aPlan.clusters[k])) {
      ++k;
      continue;
    }
    size_t e = k;
    std::u16string word;
    while (e < aPlan.clusters.size() && !blank(aPlan.clusters[e])) word = aPlan.clusters[e++].text + word;
    aEdit.words.push_back({static_cast<uint32_t>(aPlan.clusters[k].first), static_cast<uint32_t>(aPlan.clusters[e - 1].end),
                           Reversed(word), {}, false});
    k = e;
  }
}

void TLayerPlanner::PlanRunEdit(TRunPlan& aPlan) {
  const TRun& run = *aPlan.run;
  const TFace& face = *aPlan.face;
  // (The run's glyphs, codes and places are filled in once the page is known to change.)
  pdfedit::TRunEdit edit;
  edit.postScriptName = face.postScriptName;
  edit.glyphCount = static_cast<uint32_t>(face.glyphOf.size());
  edit.size = run.pixelSize;
  edit.rtl = run.rtl;
  // Each glyph's code as shown: a cluster of several glyphs is shown by its first glyph with an
  // advance, standing for the whole cluster across the cluster's width (readers that join glyphs
  // into words, or place marks by where they stand, then read it whole), the others drawn as
  // their outlines; a glyph that stands for another text than its code's map gives (a glyph that
  // several characters share, or that Nastaliq joins differently) takes a code of its own.
  bool changed = false;
  // A right-to-left run in letters that readers read in the order they stand (left to right) but
  // MuPDF, which reads it in order whatever way it stands: shown by its leftmost glyph, standing
  // for the whole run in logical order across the run's width, the others drawn as their outlines
  // (PDFium drops such letters from marked content). Where the map cannot hold the run, as Qt drew it.
  const std::u16string logical = run.rtl ? Clean(U16(run.text)) : std::u16string();
  const TRightToLeft readers = run.rtl ? RightToLeftReaders(logical) : TRightToLeft::kEveryReader;
  // (The planner's clusters' memory is lent to the plan while its edit is worked out.)
  aPlan.clusters.swap(fClusters);
  if (readers == TRightToLeft::kMuPdfOnly && face.shape && logical.size() < kLongestMapped) {
    aPlan.clusters.clear();
    TCluster whole;
    whole.end = aPlan.codes.size();
    whole.text = logical;
    whole.single = logical;
    whole.ordered = false;
    whole.whole = true;
    changed = ShowWithFurtherCodes(aPlan, whole, edit);
  } else {
    Clusters(run, face.shape, aPlan.clusters);
    for (const TCluster& c : aPlan.clusters) {
      MarkClusters(aPlan, c, edit);
      changed = ShowWithFurtherCodes(aPlan, c, edit) || changed;
    }
    MarkStackedWords(aPlan, edit);
  }
  // (By glyph, as the editor looks them up.)
  if (!std::is_sorted(edit.after.begin(), edit.after.end())) std::sort(edit.after.begin(), edit.after.end());
  // A right-to-left run in letters that poppler alone reads in the order they stand: marked whole
  // with its text in logical order for poppler (which reads the text of a /Span alone), and
  // inside with the text for the readers that turn it round themselves, which take the innermost
  // marked text.
  if (readers == TRightToLeft::kAllButPoppler && !aPlan.codes.empty())
    edit.words.assign(1, {0, static_cast<uint32_t>(aPlan.codes.size()), logical, Reversed(logical), false});
  // (And a run drawn turned: readers that order glyphs by place read a turned line's glyphs shown
  // one by one backwards or apart.)
  edit.together = run.turned;
  for (size_t g = 0; g < aPlan.codes.size() && !edit.together; ++g) edit.together = !(Advance(run, g) > 0);
  aPlan.changes = changed || edit.together || !edit.spans.empty() || !edit.words.empty();
  for (const TCluster& c : aPlan.clusters)
    aPlan.mirrored = aPlan.mirrored || Mirrored(c);
  aPlan.changes = aPlan.changes || aPlan.mirrored;
  aPlan.edit = std::move(edit);
  aPlan.clusters.swap(fClusters);
  aPlan.clusters.clear();
}

// Whether poppler reads the page right to left: it takes a page's direction from the balance of
// the letters it reads, right-to-left ones (of U+0590-U+07BF and the presentation forms; their
// digits and marks not) against left-to-right ones of the BMP.
bool PopplerReadsRightToLeft(const std::vector<TReadMark>& aMarks) {
  int64_t balance = 0;
  for (const TReadMark& mark : aMarks) {
    if (mark.picture) continue;
    for (QChar c : mark.run->run.text) {
      const char16_t u = c.unicode();
      if (c.isSurrogate()) continue;
      const UCharDirection d = u_charDirection(u);
      if (((u >= 0x0590 && u <= 0x07BF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFE)) &&
          (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC))
        --balance;
      else if (d == U_LEFT_TO_RIGHT)
        ++balance;
    }
  }
  return balance < 0;
}

// On a page poppler reads right to left, it turns round the stretch of neutral characters at the
// right end of every line, those beyond the BMP among them: an emoji that ends a left-to-right
// line would read turned round (a flag as another). Poppler is given the emoji's characters the
// other way round where they are all neutral to it, so that it reads them in order; where the
// sequence holds a letter, a digit or a character poppler counts with numbers (a keycap's digit or
// number sign), which it leaves in place, those characters alone: a keycap reads as its base
// (`Aisle 1️⃣` as `Aisle 1`) rather than not at all.
void ForPoppler(pdfedit::TPictureEdit& aPicture) {
  aPicture.popplerOwn = true;
  aPicture.popplerText.clear();
  const std::vector<std::u16string> chars = Characters(aPicture.text);
  std::u16string kept;  // the characters poppler leaves in place, in order
  for (const std::u16string& c : chars) {
    const char32_t u = CodePoint(c);
    if (u > 0xFFFF) continue;  // (all neutral to poppler)
    switch (u_charDirection(static_cast<UChar32>(u))) {
      case U_LEFT_TO_RIGHT: case U_EUROPEAN_NUMBER: case U_EUROPEAN_NUMBER_SEPARATOR: case U_EUROPEAN_NUMBER_TERMINATOR:
      case U_ARABIC_NUMBER: case U_COMMON_NUMBER_SEPARATOR:
        kept += c;
        break;
      default:
        break;
    }
  }
  if (!kept.empty()) {
    aPicture.popplerText = kept;
    return;
  }
  for (auto c = chars.rbegin(); c != chars.rend(); ++c) aPicture.popplerText += *c;
}

bool TLayerPlanner::PlanPage(const std::vector<TReadMark>& aMarks, pdfedit::TPageEdit* aEdit) {
  bool content = false;
  if (aEdit) aEdit->pictures.clear();
  // Per picture of aEdit: where its line starts on the page, the pen's way over it on the line
  // and the text's size; whether only blanks are drawn between it and the next picture; and
  // whether nothing but pictures and blanks follow it on its line.
  std::vector<std::array<double, 5>> lines;
  std::vector<char> blanksToNext, endsLine;
  std::optional<QPointF> line;  // the start of the line of the page's last picture, on the page
  for (const TReadMark& mark : aMarks) {
    if (mark.picture) {
      // An emoji of a right-to-left line cannot be given to every reader in order: poppler
      // turns a sequence's characters round (another flag), PDFium a character's UTF-16 units
      // (lone surrogates). Its text is left out rather than read as another; one unit reads the
      // same either way round.
      if (mark.image.text.isEmpty() || (mark.image.rtl && mark.image.text.size() > 1)) continue;
      if (aEdit) {
        aEdit->pictures.push_back(PictureEdit(mark.image));
        const TPdfTextRecord::TPicture& image = mark.image;
        // A line's bounds are shown once, after its last picture (pdf.js reads in the order shown).
        const pdfedit::TPictureEdit& edit = aEdit->pictures.back();
        const QPointF start(edit.x0 + edit.lineFrom * (edit.x1 - edit.x0), edit.y0 + edit.baseline * (edit.y1 - edit.y0));
        lines.push_back({start.x(), start.y(), image.left, image.right, image.em});
        blanksToNext.push_back(true);
        endsLine.push_back(!image.rtl && image.right >= image.width - 0.01 * image.em);
        if (edit.bounds && line && std::abs(line->x() - start.x()) < 0.01 && std::abs(line->y() - start.y()) < 0.01)
          aEdit->pictures[aEdit->pictures.size() - 2].bounds = false;
        line = start;
      }
      content = true;
      continue;
    }
    if (!blanksToNext.empty() && blanksToNext.back())
      for (QChar c : mark.run->run.text) blanksToNext.back() = blanksToNext.back() && c.isSpace();
    TRunPlan& plan = mark.run->plan;
    if (!plan.edit) PlanRunEdit(plan);
    content = content || plan.changes;
  }
  if (!aEdit) {
    // (The further codes of the lines' brackets, as the edit will ask them.)
    if (content) MarkMirroredLines(aMarks, nullptr);
    return content;
  }
  aEdit->content = content;
  if (!content) aEdit->pictures.clear();
  if (!aEdit->pictures.empty() && PopplerReadsRightToLeft(aMarks)) {
    // (A picture followed on its line only by blanks and the next picture, itself at the end of
    // the line.)
    for (size_t k = aEdit->pictures.size() - 1; k-- > 0;) {
      const auto &a = lines[k], &b = lines[k + 1];
      endsLine[k] = endsLine[k] || (endsLine[k + 1] && blanksToNext[k] && std::abs(b[0] - a[0]) < 0.01 &&
                                    std::abs(b[1] - a[1]) < 0.01 && b[2] >= a[3] - 0.01 * a[4]);
    }
    for (size_t k = 0; k < aEdit->pictures.size(); ++k)
      if (endsLine[k] && !aEdit->pictures[k].text.empty()) ForPoppler(aEdit->pictures[k]);
  }
  // (An edit given again, of the page before, has its runs' lists written over.)
  size_t runs = 0;
  for (const TReadMark& mark : aMarks) {
    if (mark.picture || !content) continue;
    const TRunPlan& plan = mark.run->plan;
    if (runs < aEdit->runs.size())
      aEdit->runs[runs] = *plan.edit;
    else
      aEdit->runs.push_back(*plan.edit);
    pdfedit::TRunEdit& edit = aEdit->runs[runs++];
    edit.codes = plan.codes;
    if (edit.shown.empty()) edit.shown = plan.codes;
    if (edit.outlined.empty()) edit.outlined.resize(plan.codes.size());
    for (const QPointF& at : mark.run->run.positions) {
      edit.x.push_back(at.x());
      edit.y.push_back(at.y());
    }
  }
  aEdit->runs.resize(runs);
  if (content) MarkMirroredLines(aMarks, aEdit);
  return content;
}

void TLayerPlanner::MarkMirroredLines(const std::vector<TReadMark>& aMarks, pdfedit::TPageEdit* aEdit) {
  // The maps give a bracket of a right-to-left line as the shape drawn (AsDrawnAlone), which
  // poppler reads as it stands. A line of runs shown as Qt wrote them (one after the other, left
  // to right on one baseline, with such a bracket among them) is marked whole: for poppler with
  // the characters as typed, in the order drawn, and inside, for PDFium and MuPDF (which take the
  // innermost marked text), as the maps give them. pdf.js reads the maps alone and starts a new
  // item at each mark, so the marks go only round a whole line, or round its stretches between
  // blanks where pdf.js starts an item anyway (below), and a stretch that the maps give as typed
  // is left bare. poppler takes a mark's text as one word: a line in one face has its brackets
  // given as typed by the maps instead, where it can (below), and only the shapes drawn marked.
  struct TPlace {
    double left = 0, right = 0, baseline = 0, size = 0;
    bool plain = false, mirrored = false;
  };
  std::vector<TPlace> places;
  std::vector<const TReadMark*> runs;
  for (const TReadMark& mark : aMarks) {
    if (mark.picture) {
      runs.push_back(nullptr);
      places.emplace_back();
      continue;
    }
    const TRun& run = mark.run->run;
    const TRunPlan& plan = mark.run->plan;
    TPlace place;
    place.size = run.pixelSize;
    place.mirrored = plan.mirrored;
    const qsizetype n = std::min({run.glyphs.size(), run.positions.size(), static_cast<qsizetype>(run.advances.size())});
    // (A run shown with further codes, each glyph's its own piece, or shown together, where a
    // glyph has no advance (a directional isolate's, a run of its own), adds no mark; a run whose
    // font takes no further codes marks its clusters instead, and the editor then leaves the
    // line unmarked.)
    place.plain = !run.turned && plan.edit && plan.edit->words.empty() && plan.edit->outlined.empty() &&
                  (plan.edit->shown.empty() || plan.face->shape) && n > 0 && n == run.glyphs.size();
    for (qsizetype g = 0; g < n; ++g) {
      const double x = run.positions[g].x(), right = x + run.advances[static_cast<size_t>(g)];
      if (g == 0) place.left = x, place.right = right, place.baseline = run.positions[g].y();
      place.plain = place.plain && std::abs(run.positions[g].y() - place.baseline) <= 1e-6 * std::max(1.0, run.pixelSize);
      place.left = std::min(place.left, x);
      place.right = std::max(place.right, right);
    }
    runs.push_back(&mark);
    places.push_back(place);
  }
  // (aEdit's runs are the page's marks but its pictures, in order.)
  std::vector<size_t> index(runs.size());
  for (size_t k = 0, n = 0; k < runs.size(); ++k) index[k] = runs[k] ? n++ : n;
  struct TLineGlyph {
    size_t run = 0;  // (of runs)
    uint32_t glyph = 0;
    std::u16string typed, shown;
    bool blank = false;
  };
  std::vector<TLineGlyph> glyphs;
  std::vector<char> lineBreaks;
  // Whether the maps may give a line's brackets as typed, with its drawn shapes marked for PDFium
  // and MuPDF alone (below): not where MuPDF, at the line's first glyph, would take a bracket's
  // typed character for the end of the marked text and read nothing after it, nor where pdf.js
  // takes the line for left to right, which it does where fewer than 3 in 10 of its characters
  // (of more than 4) are Hebrew or Arabic letters or Arabic digits, and reads it in the order
  // drawn, where the shapes drawn read better.
  const auto mapsMayGiveTyped = [](const std::vector<TLineGlyph>& aGlyphs, const std::u16string& aTyped,
                                   const std::u16string& aShown) {
    if (aGlyphs.empty() || aTyped.size() != aShown.size()) return false;
    for (const TLineGlyph& g : aGlyphs)
      if (g.typed.empty()) return false;
    const TLineGlyph& lead = aGlyphs.front();
    if (lead.typed != lead.shown && lead.typed.back() == aShown.back()) return false;
    size_t rightToLeft = 0;
    for (char16_t u : aTyped) {
      const UCharDirection d = u_charDirection(u);
      if ((u >= 0x0590 && u <= 0x05F4) || (u >= 0x0600 && u <= 0x06FF && (d == U_RIGHT_TO_LEFT_ARABIC || d == U_ARABIC_NUMBER)))
        ++rightToLeft;
    }
    return aTyped.size() <= 4 || 10 * rightToLeft >= 3 * aTyped.size();
  };
  for (size_t first = 0; first < runs.size();) {
    // The runs of one line: of one size, each beginning where the last ended. It is marked only
    // where every run of it is plain: a mark inside the line would split pdf.js's item.
    size_t end = first + 1;
    while (runs[first] && end < runs.size() && runs[end] &&
           std::abs(places[end].size - places[first].size) <= 1e-6 * places[first].size &&
           std::abs(places[end].baseline - places[first].baseline) <= 0.05 * places[first].size &&
           std::abs(places[end].left - places[end - 1].right) <= 0.5 * places[first].size)
      ++end;
    bool plain = runs[first] != nullptr, mirrored = false;
    for (size_t k = first; k < end && runs[first]; ++k) {
      plain = plain && places[k].plain;
      mirrored = mirrored || places[k].mirrored;
    }
    if (plain && mirrored) {
      // The line's glyphs in the order drawn: each one's run and place in it, its characters as
      // typed (for poppler) and as the maps give them, and whether it is a blank alone.
      glyphs.clear();
      for (size_t k = first; k < end; ++k) {
        const TRunPlan& plan = runs[k]->run->plan;
        for (const TCluster& c : Clusters(*plan.run, plan.face->shape))
          for (size_t g = c.first; g < c.end; ++g)
            glyphs.push_back({k, static_cast<uint32_t>(g), Mirrored(c) ? c.text : c.Piece(g - c.first),
                              c.Piece(g - c.first), c.end - c.first == 1 && c.text == u" "});
      }
      // poppler takes a mark's text as one word over the glyphs it covers. A blank between runs of
      // two faces is where pdf.js starts a new item anyway (a mark anywhere else would split its
      // item, and it turns each item round alone): the line is marked stretch by stretch between
      // such blanks, which stay bare, so that poppler has a box for each stretch.
      const auto face = [&](size_t aRun) { return runs[aRun]->run->plan.face; };
      std::vector<char>& breaks = lineBreaks;
      breaks.assign(glyphs.size(), 0);
      bool stretched = false;
      for (size_t i = 1; i + 1 < glyphs.size(); ++i) {
        const TLineGlyph &before = glyphs[i - 1], &blank = glyphs[i], &after = glyphs[i + 1];
        breaks[i] = blank.blank && !before.blank && !after.blank &&
                    (face(before.run) != face(blank.run) || face(after.run) != face(blank.run));
        stretched = stretched || breaks[i];
      }
      if (stretched) {
        if (!aEdit) {
          first = end;
          continue;
        }
        aEdit->runs[index[first]].lineStretched = true;
        for (size_t i = 0; i < glyphs.size();) {
          size_t j = i;
          pdfedit::TStretchMark begin, close;
          begin.begins = true;
          bool differs = false;
          for (; j < glyphs.size() && !breaks[j]; ++j) {
            begin.texts.text += glyphs[j].typed;
            begin.texts.innerText += glyphs[j].shown;
            differs = differs || glyphs[j].typed != glyphs[j].shown;
          }
          // (A stretch whose maps give it as typed is left bare: poppler then has a box for each
          // of its words.)
          if (differs) {
            begin.glyph = glyphs[i].glyph;
            close.glyph = glyphs[j - 1].glyph;
            close.texts.innerText = begin.texts.innerText;
            aEdit->runs[index[glyphs[i].run]].stretchMarks.push_back(std::move(begin));
            aEdit->runs[index[glyphs[j - 1].run]].stretchMarks.push_back(std::move(close));
          }
          i = j + 1;  // (past the blank)
        }
      } else {
        std::u16string typed, shown;
        for (const TLineGlyph& g : glyphs) {
          typed += g.typed;
          shown += g.shown;
        }
        bool oneFace = true;
        for (size_t k = first + 1; k < end; ++k) oneFace = oneFace && face(k) == face(first);
        if (oneFace && mapsMayGiveTyped(glyphs, typed, shown)) {
          // The maps give each bracket of the line as typed, by a code of its own, and the mark
          // goes only to the readers that take the innermost marked text (PDFium and MuPDF):
          // poppler then builds its words from the glyphs, a box over each word, and pdf.js
          // reads the brackets as typed. MuPDF lays the marked text over the glyphs it is given
          // at a time, matching their characters from either end of what is left of it, and at
          // the first glyph knows no place to put the rest: where a bracket's typed character
          // meets the marked text's last one there, it would read nothing more. The line is
          // given to it in pieces (by setting the graphics state again between the glyphs, which
          // draws the same), each either read as the maps give it or a bracket put on its glyph
          // from the marked text, in order.
          TFace& lineFace = *face(first);
          const char16_t last = shown.back();
          for (size_t i = 0; i < glyphs.size(); ++i) {
            const TLineGlyph& g = glyphs[i];
            if (g.typed == g.shown) continue;
            const TRunPlan& plan = runs[g.run]->run->plan;
            const uint32_t code = plan.codes[g.glyph];
            const double* most = lineFace.widths[code].Most();
            const double width = most ? *most : Advance(*plan.run, g.glyph);
            const uint32_t typedCode = lineFace.chosen[code] == g.typed ? code : lineFace.Extra(code, g.typed, width);
            if (!aEdit) continue;
            aEdit->runs[index[g.run]].typedCodes.emplace_back(g.glyph, typedCode);
            size_t piece = i + 1;  // (where its piece ends)
            while (piece < glyphs.size() && glyphs[piece - 1].typed.back() == last) ++piece;
            if (i > 0) aEdit->runs[index[g.run]].stateAgain.push_back(g.glyph);
            if (piece < glyphs.size())
              aEdit->runs[index[glyphs[piece].run]].stateAgain.push_back(glyphs[piece].glyph);
          }
          if (aEdit) aEdit->runs[index[first]].lineTyped = true;
        }
        if (aEdit) {
          aEdit->runs[index[first]].lineText = std::move(typed);
          aEdit->runs[index[first]].lineInnerText = std::move(shown);
        }
      }
      if (aEdit) aEdit->runs[index[end - 1]].lineEnds = true;
    }
    first = end;
  }
  if (aEdit)
    for (pdfedit::TRunEdit& run : aEdit->runs) {
      std::sort(run.typedCodes.begin(), run.typedCodes.end());
      std::sort(run.stateAgain.begin(), run.stateAgain.end());
      run.stateAgain.erase(std::unique(run.stateAgain.begin(), run.stateAgain.end()), run.stateAgain.end());
    }
}

std::vector<pdfedit::TFontMap> TLayerPlanner::FontMaps() {
  std::vector<pdfedit::TFontMap> maps;
  for (TFace& face : fFaces) {
    const std::vector<char16_t>* lowest = face.shape ? &LowestCharOfGlyphs(face.shape) : nullptr;
    bool differs = !face.extra.empty();
    for (size_t code = 0; code < face.glyphOf.size() && !differs; ++code) {
      if (face.wanted[code].Empty()) continue;
      const uint32_t glyph = face.glyphOf[code];
      const char16_t qt = lowest && glyph < lowest->size() ? (*lowest)[glyph] : 0;
      if (qt == 0 || face.chosen[code] != std::u16string(1, qt)) differs = true;
    }
    if (!differs || face.postScriptName.empty() || !lowest) continue;
    pdfedit::TFontMap map;
    map.postScriptName = face.postScriptName;
    map.glyphCount = static_cast<uint32_t>(face.glyphOf.size());
    map.writerChars.resize(face.glyphOf.size());
    for (size_t code = 1; code < face.glyphOf.size(); ++code)
      map.writerChars[code] = face.glyphOf[code] < lowest->size() ? (*lowest)[face.glyphOf[code]] : 0;
    // (The missing glyph too: a box drawn for a character reads as it. A code that stands for
    // nothing is never shown, and gets no entry.)
    for (size_t code = 0; code < face.glyphOf.size(); ++code) {
      if (!face.chosen[code].empty()) map.codes.emplace_back(static_cast<uint32_t>(code), face.chosen[code]);
      if (const double* most = face.widths[code].Most()) map.widths.emplace_back(static_cast<uint32_t>(code), *most);
    }
    for (const auto& [extraKey, code] : face.extra)
      map.extra.push_back({code, std::get<0>(extraKey), std::get<1>(extraKey), std::get<2>(extraKey)});
    std::sort(map.extra.begin(), map.extra.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
    map.outlines.assign(face.outlines.begin(), face.outlines.end());
    map.unitsPerEm = static_cast<double>(face.shape->unitsPerEm);
    face.font = static_cast<int>(maps.size());
    maps.push_back(std::move(map));
  }
  return maps;
}

// ---- The recording, page by page ----

// The runs held lately, each in a slot, listed from the one used last to the one used longest ago.
// The recording and each reading of it hold such slots and use them alike, so that the slot the
// recording names for a run is the one in which its reader holds that run. (Fixed arrays: a long
// print run takes slots for every run it draws, and keeps none of the heap for it.)
class TRecentSlots {
 public:
  static constexpr uint32_t kHeld = 256;
  static constexpr uint32_t kNone = ~uint32_t{0};
  // The slots taken so far (those below it).
  uint32_t Size() const { return fSize; }
  // The slot that makes room for the next new run; kNone while slots are free.
  uint32_t Next() const { return fSize == kHeld ? fLast : kNone; }
  // aSlot (taken), now the one used last.
  void Use(uint32_t aSlot) {
    if (aSlot == fFirst) return;
    Unlink(aSlot);
    PushFront(aSlot);
  }
  // The slot for a new run, now the one used last: one not taken yet, else the one used longest
  // ago, whose run makes room (aReused).
  uint32_t Add(bool& aReused) {
    aReused = fSize == kHeld;
    const uint32_t slot = aReused ? fLast : fSize++;
    if (aReused) Unlink(slot);
    PushFront(slot);
    return slot;
  }

 private:
  void Unlink(uint32_t aSlot) {
    const uint32_t prev = fPrev[aSlot], next = fNext[aSlot];
    (prev == kNone ? fFirst : fNext[prev]) = next;
    (next == kNone ? fLast : fPrev[next]) = prev;
  }
  void PushFront(uint32_t aSlot) {
    fPrev[aSlot] = kNone;
    fNext[aSlot] = fFirst;
    (fFirst == kNone ? fLast : fPrev[fFirst]) = aSlot;
    fFirst = aSlot;
  }
  std::array<uint32_t, kHeld> fPrev{}, fNext{};
  uint32_t fFirst = kNone, fLast = kNone, fSize = 0;
};

// Slots by a hash of theirs, in a small fixed table (open addressing: an entry goes to the first
// free place from its hash's on; one taken out moves back those after it that belong before it).
// An entry keeps 32 bits of its hash: the caller tells a slot of another hash by aIs.
class TSlotIndex {
 public:
  static constexpr uint32_t kNone = TRecentSlots::kNone;
  // The slot of aHash for which aIs(slot) holds; kNone where none is.
  template <class F>
  uint32_t Find(size_t aHash, F&& aIs) const {
    const uint32_t tag = Tag(aHash);
    for (size_t i = Home(tag); fEntries[i].slot != kNone; i = (i + 1) & kMask)
      if (fEntries[i].tag == tag && aIs(fEntries[i].slot)) return fEntries[i].slot;
    return kNone;
  }
  // aSlot as the slot of aHash, in place of one for which aIs(slot) holds.
  template <class F>
  void Set(size_t aHash, uint32_t aSlot, F&& aIs) {
    const uint32_t tag = Tag(aHash);
    size_t i = Home(tag);
    while (fEntries[i].slot != kNone && !(fEntries[i].tag == tag && aIs(fEntries[i].slot))) i = (i + 1) & kMask;
    fEntries[i] = {tag, aSlot};
  }
  // Takes out aSlot as the slot of aHash, where it is that.
  void Remove(size_t aHash, uint32_t aSlot) {
    const uint32_t tag = Tag(aHash);
    size_t i = Home(tag);
    while (fEntries[i].slot != kNone && !(fEntries[i].slot == aSlot && fEntries[i].tag == tag)) i = (i + 1) & kMask;
    if (fEntries[i].slot == kNone) return;
    for (size_t j = (i + 1) & kMask; fEntries[j].slot != kNone; j = (j + 1) & kMask)
      if (((j - Home(fEntries[j].tag)) & kMask) >= ((j - i) & kMask)) {
        fEntries[i] = fEntries[j];
        i = j;
      }
    fEntries[i].slot = kNone;
  }

 private:
  static constexpr size_t kBits = 9, kMask = (size_t{1} << kBits) - 1;  // two places to a slot
  static uint32_t Tag(size_t aHash) { return static_cast<uint32_t>((uint64_t{aHash} * 0x9E3779B97F4A7C15ull) >> 32); }
  static size_t Home(uint32_t aTag) { return aTag >> (32 - kBits); }
  struct TEntry {
    uint32_t tag = 0;
    uint32_t slot = kNone;
  };
  std::array<TEntry, size_t{1} << kBits> fEntries{};
};

// The recording held in memory before it goes to its file (the tests and fuzzing set it lower, to
// spill a short recording).
size_t& SpillBound() {
  static size_t bound = size_t{1} << 20;
  return bound;
}

// The recording's bytes: in memory up to a bound (a label or a page of them is read back where it
// is), then in an unnamed temporary file in the platform's temporary folder (TMPDIR, else /tmp),
// which goes with the process whatever happens. Where no file can be made or written (a folder
// that is full, gone or not writable) the bytes stay in memory, so that the job completes as Qt's
// own writing would; an error that remains names the system's reason and the folder.
class TSpill {
 public:
  TSpill() = default;
  TSpill(const TSpill&) = delete;
  TSpill& operator=(const TSpill&) = delete;
  ~TSpill() {
    if (fFile >= 0) ::close(fFile);
  }
  // (Never throws: it is called as pages end, while Qt writes; an error is kept for Check.)
  void Write(const std::string& aBytes) {
    if (!fError.empty()) return;
    try {
      // (Once the file is open and holds all before them, bytes enough for a write of their own go
      // straight to it; fewer are gathered first: each write is a call into the system.)
      if (fFile >= 0 && fMemory.empty() && !aBytes.empty() && aBytes.size() >= std::min(kBuffered, fBound)) {
        const size_t done = WriteOut(aBytes.data(), aBytes.size());
        fInFile += done;
        fSize += aBytes.size();
        if (done < aBytes.size()) {
          fMemory.assign(aBytes, done);
          TakeBack();
        }
        return;
      }
      fMemory += aBytes;
      fSize += aBytes.size();
      if (fFile < 0 && !fNoFile && fMemory.size() > fBound) Open();
      if (fFile >= 0 && fMemory.size() >= std::min(kBuffered, fBound)) Flush();
    } catch (const std::exception& e) {
      fError = std::string("its recording could not be held: ") + e.what();
    }
  }
  size_t Size() const { return fSize; }
  // Throws where the recording could not be kept.
  void Check() const {
    if (!fError.empty()) throw std::runtime_error(fError);
  }
  // Bytes of the file read ahead: [at, at + bytes.size()).
  struct TWindow {
    std::string bytes;
    size_t at = 0;
  };
  // The aCount bytes from aAt on (in aWindow where they are read from the file, with those after
  // them up to a bound: the recording is read in order); throws where they cannot be read.
  const char* Read(size_t aAt, size_t aCount, TWindow& aWindow) const {
    Check();
    if (aAt > fSize || aCount > fSize - aAt) throw std::runtime_error("the recording of the text cannot be read back");
    if (aAt >= fInFile) return fMemory.data() + (aAt - fInFile);
    if (aAt >= aWindow.at && aAt - aWindow.at <= aWindow.bytes.size() && aCount <= aWindow.bytes.size() - (aAt - aWindow.at))
      return aWindow.bytes.data() + (aAt - aWindow.at);
    const size_t count = std::max(aCount, std::min(kReadAhead, fSize - aAt));
    aWindow.at = aAt;
    aWindow.bytes.resize(count);
    const size_t fromFile = std::min(count, fInFile - aAt);
    if (!ReadFile(aAt, aWindow.bytes.data(), fromFile)) {
      aWindow.bytes.clear();
      throw std::runtime_error("its recording could not be read back from its temporary file in " + fFolder + ": " +
                               std::strerror(errno));
    }
    std::memcpy(aWindow.bytes.data() + fromFile, fMemory.data(), count - fromFile);
    return aWindow.bytes.data();
  }

 private:
  static constexpr size_t kBuffered = size_t{64} << 10;  // gathered before a write to the file
  static constexpr size_t kReadAhead = size_t{64} << 10;   // read from the file at once
  void Open() {
    const char* folder = std::getenv("TMPDIR");
    fFolder = folder && *folder ? folder : "/tmp";
    fFile = ::open(fFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fFile < 0) {
      // (A file system without unnamed files: one named, and unlinked at once.)
      std::string name = fFolder + "/pondari-recording-XXXXXX";
      fFile = ::mkostemp(name.data(), O_CLOEXEC);
      if (fFile >= 0) ::unlink(name.c_str());
    }
    fNoFile = fFile < 0;
  }
  // The bytes held in memory written to the file; where that fails, what the file holds is taken
  // back into memory, and the recording goes on there.
  void Flush() {
    const size_t done = WriteOut(fMemory.data(), fMemory.size());
    fInFile += done;
    fMemory.erase(0, done);
    if (!fMemory.empty()) TakeBack();
    // (The memory that held the recording before the file is let go once the file holds it.)
    else if (fMemory.capacity() > 2 * kBuffered)
      std::string().swap(fMemory);
  }
  // The bytes written to the file, as far as it takes them.
  size_t WriteOut(const char* aBytes, size_t aCount) {
    size_t done = 0;
    while (done < aCount) {
      const ssize_t n = ::write(fFile, aBytes + done, aCount - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }
  // What the file holds taken back into memory, before what is there (the bytes it did not take).
  void TakeBack() {
    std::string all(fInFile, '\0');
    if (!ReadFile(0, all.data(), fInFile)) {
      fError = "its recording could not be read back from its temporary file in " + fFolder + ": " + std::strerror(errno);
      return;
    }
    fMemory.insert(0, all);
    fInFile = 0;
    ::close(fFile);
    fFile = -1;
    fNoFile = true;
  }
  bool ReadFile(size_t aAt, char* aOut, size_t aCount) const {
    while (aCount > 0) {
      const ssize_t n = ::pread(fFile, aOut, aCount, static_cast<off_t>(aAt));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return false;
      }
      aOut += n, aAt += static_cast<size_t>(n), aCount -= static_cast<size_t>(n);
    }
    return true;
  }
  size_t fBound = SpillBound();
  int fFile = -1;
  bool fNoFile = false;      // no file is tried (again)
  std::string fFolder;
  size_t fInFile = 0;        // the first bytes, in the file
  std::string fMemory;       // those after them
  size_t fSize = 0;
  std::string fError;
};

// The longest list a run's content counts (the recording is refused beyond it).
constexpr size_t kLongestList = UINT32_MAX;

// A value of type T at aAt (as PutRaw wrote it).
template <class T>
T Raw(const char* aAt) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, aAt, sizeof value);
  return value;
}

// Plain values written one after another, and read back in the same order.
struct TBytesOut {
  std::string bytes;
  template <class T>
  void Put(const T& aValue) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes.append(reinterpret_cast<const char*>(&aValue), sizeof aValue);
  }
  template <class T>
  void PutAll(const T* aData, size_t aCount) {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(!std::is_same_v<T, QPointF> || sizeof(QPointF) == 2 * sizeof(double));
    Put<uint64_t>(aCount);
    bytes.append(reinterpret_cast<const char*>(aData), aCount * sizeof(T));
  }
  void PutText(const QString& aText) { PutAll(aText.utf16(), static_cast<size_t>(aText.size())); }
  void PutRect(const QRectF& aRect) {
    for (double v : {aRect.x(), aRect.y(), aRect.width(), aRect.height()}) Put(v);
  }
};

class TBytesIn {
 public:
  TBytesIn(const char* aBytes, size_t aCount) : fAt(aBytes), fEnd(aBytes + aCount) {}
  template <class T>
  T Get() {
    T value;
    Take(&value, sizeof value);
    return value;
  }
  // aCount values into aOut (resized to them).
  template <class C>
  void GetAll(C& aOut, uint64_t aCount) {
    if (aCount > static_cast<uint64_t>(fEnd - fAt) / sizeof(*aOut.data())) Damaged();
    aOut.resize(static_cast<decltype(aOut.size())>(aCount));
    Take(aOut.data(), static_cast<size_t>(aCount) * sizeof(*aOut.data()));
  }
  // As many values as the count before them says.
  template <class C>
  void GetAll(C& aOut) {
    GetAll(aOut, Get<uint64_t>());
  }
  QString GetText() {
    QString text;
    GetAll(text);
    return text;
  }
  QRectF GetRect() {
    const double x = Get<double>(), y = Get<double>(), w = Get<double>(), h = Get<double>();
    return QRectF(x, y, w, h);
  }
  bool AtEnd() const { return fAt == fEnd; }
  // A count as PutCount wrote it.
  size_t GetCount() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const auto byte = Get<uint8_t>();
      value |= uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) return value <= kLongestList ? static_cast<size_t>(value) : Damaged();
    }
    Damaged();
  }
  // The place of aCount values of aSize bytes each, passed over.
  const char* Pass(size_t aCount, size_t aSize) {
    if (aCount > static_cast<size_t>(fEnd - fAt) / aSize) Damaged();
    const char* at = fAt;
    fAt += aCount * aSize;
    return at;
  }
  [[noreturn]] static size_t Damaged() { throw std::runtime_error("the recording of the text cannot be read back"); }

 private:
  void Take(void* aOut, size_t aCount) {
    const char* from = Pass(aCount, 1);
    if (aCount > 0) std::memcpy(aOut, from, aCount);
  }
  const char* fAt;
  const char* fEnd;
};

// What a held run was tallied as: each glyph's code, and where its code's tallies count what it
// was wanted to stand for and how wide it was drawn. The runs of its content drawn since are
// counted in it, to be added to the tallies at once when the run is no longer held, or when the
// layer is worked out (a word drawn on every label is counted there, not glyph by glyph in
// tallies spread over memory).
struct TTallied {
  size_t face = 0;
  std::vector<uint32_t> codes;
  std::vector<uint32_t> wantedAt;  // per glyph: its text's place in its code's tally
  std::vector<uint32_t> widthAt;   // per glyph drawn with a width: the width's place in its code's tally
  uint32_t pending = 0;            // the runs not yet added to the tallies
  void Settle(std::vector<TFace>& aFaces) {
    if (pending == 0) return;
    TFace& face = aFaces[this->face];
    for (size_t g = 0; g < wantedAt.size(); ++g) face.wanted[codes[g]].counts[wantedAt[g]].second += static_cast<int>(pending);
    for (size_t g = 0; g < widthAt.size(); ++g) face.widths[codes[g]].counts[widthAt[g]].second += static_cast<int>(pending);
    pending = 0;
  }
};

bool RunFits(const TRun& aRun) {
  return std::max({static_cast<size_t>(aRun.glyphs.size()), static_cast<size_t>(aRun.positions.size()), aRun.clusters.size(),
                   aRun.advances.size(), static_cast<size_t>(aRun.text.size()), aRun.face}) <= kLongestList;
}

// A run's content as written out after its kind, so that two runs are of the same content where
// those bytes are, and short (a long print run writes a run of its own for every label): its
// flags, face, size and the lengths of its lists (each once, where the four per-glyph lists are
// as long), then the lists, each as narrow as its values allow: glyph ids in 16 bits, a glyph's
// place only where it does not follow from the one before and its advance, clusters only where
// they are not the glyphs' own characters in order, advances in 32 bits, characters in 8 bits,
// where that holds every value exactly.
enum TContentFlags : uint8_t {
  kRtl = 1,
  kTurned = 2,
  kInRtl = 4,
  kAlongPen = 8,       // each glyph after the first stands where the one before ends, on its line
  kInOrder = 16,       // glyph i stands for character i (the last character, right to left)
  kShortGlyphs = 32,   // glyph ids in 16 bits
  kFloatAdvances = 64, // advances in 32 bits
  kOneCount = 128,     // as many places, clusters and advances as glyphs
};
enum TMoreContentFlags : uint8_t {
  kShortClusters = 1,  // clusters in 16 bits
  kNarrowText = 2,     // characters in 8 bits
};

template <class T>
char* PutRaw(char* aAt, const T& aValue) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(aAt, &aValue, sizeof aValue);
  return aAt + sizeof aValue;
}

// (Seven bits a byte, the low ones first; the high bit set where more follow.)
char* PutCount(char* aAt, uint64_t aValue) {
  while (aValue >= 0x80) {
    *aAt++ = static_cast<char>(aValue | 0x80);
    aValue >>= 7;
  }
  *aAt++ = static_cast<char>(aValue);
  return aAt;
}

bool SameBits(double aA, double aB) { return std::bit_cast<uint64_t>(aA) == std::bit_cast<uint64_t>(aB); }

void PutContent(TBytesOut& aOut, const TRun& aRun) {
  static_assert(sizeof(QPointF) == 2 * sizeof(double));  // (x, y each)
  const auto glyphs = static_cast<size_t>(aRun.glyphs.size()), places = static_cast<size_t>(aRun.positions.size()),
             clusters = aRun.clusters.size(), advances = aRun.advances.size(), text = static_cast<size_t>(aRun.text.size());
  const quint32* glyph = aRun.glyphs.constData();
  const QPointF* place = aRun.positions.constData();
  const int* cluster = aRun.clusters.data();
  const double* advance = aRun.advances.data();
  const auto* unit = reinterpret_cast<const char16_t*>(aRun.text.utf16());
  uint8_t flags = static_cast<uint8_t>(uint8_t{aRun.rtl} * kRtl | uint8_t{aRun.turned} * kTurned | uint8_t{aRun.inRtl} * kInRtl);
  uint8_t more = 0;
  if (places == glyphs && clusters == glyphs && advances == glyphs) flags |= kOneCount;
  if (std::all_of(glyph, glyph + glyphs, [](quint32 g) { return g <= 0xFFFF; })) flags |= kShortGlyphs;
  bool alongPen = places > 0 && advances + 1 >= places;
  for (size_t i = 1; i < places && alongPen; ++i)
    alongPen = SameBits(place[i].x(), place[i - 1].x() + advance[i - 1]) && SameBits(place[i].y(), place[0].y());
  if (alongPen) flags |= kAlongPen;
  bool inOrder = clusters == glyphs;
  for (size_t i = 0; i < clusters && inOrder; ++i) inOrder = cluster[i] == static_cast<int>(aRun.rtl ? clusters - 1 - i : i);
  if (inOrder) flags |= kInOrder;
  if (std::all_of(cluster, cluster + clusters, [](int c) { return c >= 0 && c <= 0xFFFF; })) more |= kShortClusters;
  if (std::all_of(advance, advance + advances, [](double a) {
        return std::abs(a) <= std::numeric_limits<float>::max() && SameBits(static_cast<double>(static_cast<float>(a)), a);
      }))
    flags |= kFloatAdvances;
  if (std::all_of(unit, unit + text, [](char16_t u) { return u <= 0xFF; })) more |= kNarrowText;
  // (Made room for as the widest would take, filled in, then cut to what it took.)
  constexpr size_t kCountBytes = 10;
  const size_t widest = 2 + 6 * kCountBytes + sizeof(double) + glyphs * sizeof(quint32) + places * sizeof(QPointF) +
                        clusters * sizeof(int) + advances * sizeof(double) + text * sizeof(char16_t);
  std::string& bytes = aOut.bytes;
  const size_t start = bytes.size();
  bytes.resize(start + widest);
  char* at = bytes.data() + start;
  at = PutRaw(at, flags);
  at = PutRaw(at, more);
  at = PutCount(at, aRun.face);
  at = PutRaw(at, aRun.pixelSize);
  at = PutCount(at, glyphs);
  if (!(flags & kOneCount)) {
    at = PutCount(at, places);
    at = PutCount(at, clusters);
    at = PutCount(at, advances);
  }
  at = PutCount(at, text);
  for (size_t i = 0; i < glyphs; ++i)
    at = flags & kShortGlyphs ? PutRaw(at, static_cast<uint16_t>(glyph[i])) : PutRaw(at, static_cast<uint32_t>(glyph[i]));
  if (alongPen) {
    at = PutRaw(at, place[0].x());
    at = PutRaw(at, place[0].y());
  } else if (places > 0) {
    std::memcpy(at, place, places * sizeof(QPointF));
    at += places * sizeof(QPointF);
  }
  if (!inOrder)
    for (size_t i = 0; i < clusters; ++i)
      at = more & kShortClusters ? PutRaw(at, static_cast<uint16_t>(cluster[i])) : PutRaw(at, static_cast<int32_t>(cluster[i]));
  for (size_t i = 0; i < advances; ++i)
    at = flags & kFloatAdvances ? PutRaw(at, static_cast<float>(advance[i])) : PutRaw(at, advance[i]);
  for (size_t i = 0; i < text; ++i)
    at = more & kNarrowText ? PutRaw(at, static_cast<uint8_t>(unit[i])) : PutRaw(at, unit[i]);
  bytes.resize(static_cast<size_t>(at - bytes.data()));
}

void GetContent(TBytesIn& aIn, TRun& aRun) {
  const auto flags = aIn.Get<uint8_t>(), more = aIn.Get<uint8_t>();
  aRun.rtl = (flags & kRtl) != 0;
  aRun.turned = (flags & kTurned) != 0;
  aRun.inRtl = (flags & kInRtl) != 0;
  aRun.face = aIn.GetCount();
  aRun.pixelSize = aIn.Get<double>();
  const size_t glyphs = aIn.GetCount();
  const size_t places = flags & kOneCount ? glyphs : aIn.GetCount();
  const size_t clusters = flags & kOneCount ? glyphs : aIn.GetCount();
  const size_t advances = flags & kOneCount ? glyphs : aIn.GetCount();
  const size_t text = aIn.GetCount();
  {
    const char* from = aIn.Pass(glyphs, flags & kShortGlyphs ? sizeof(uint16_t) : sizeof(uint32_t));
    aRun.glyphs.resize(static_cast<qsizetype>(glyphs));
    quint32* glyph = aRun.glyphs.data();
    for (size_t i = 0; i < glyphs; ++i)
      glyph[i] = flags & kShortGlyphs ? Raw<uint16_t>(from + 2 * i) : Raw<uint32_t>(from + 4 * i);
  }
  const char* placesFrom = aIn.Pass(flags & kAlongPen ? 1 : places, sizeof(QPointF));
  if (flags & kInOrder) {
    if (clusters != glyphs) aIn.Damaged();
    aRun.clusters.resize(clusters);
    for (size_t i = 0; i < clusters; ++i) aRun.clusters[i] = static_cast<int>(aRun.rtl ? clusters - 1 - i : i);
  } else {
    const char* from = aIn.Pass(clusters, more & kShortClusters ? sizeof(uint16_t) : sizeof(int32_t));
    aRun.clusters.resize(clusters);
    for (size_t i = 0; i < clusters; ++i)
      aRun.clusters[i] = more & kShortClusters ? Raw<uint16_t>(from + 2 * i) : Raw<int32_t>(from + 4 * i);
  }
  {
    const char* from = aIn.Pass(advances, flags & kFloatAdvances ? sizeof(float) : sizeof(double));
    aRun.advances.resize(advances);
    for (size_t i = 0; i < advances; ++i)
      aRun.advances[i] = flags & kFloatAdvances ? static_cast<double>(Raw<float>(from + 4 * i)) : Raw<double>(from + 8 * i);
  }
  // (Places along the pen need an advance for each glyph before the last.)
  if ((flags & kAlongPen) && (places == 0 || advances + 1 < places)) aIn.Damaged();
  aRun.positions.resize(static_cast<qsizetype>(places));
  QPointF* place = aRun.positions.data();
  if (flags & kAlongPen) {
    place[0] = QPointF(Raw<double>(placesFrom), Raw<double>(placesFrom + sizeof(double)));
    for (size_t i = 1; i < places; ++i) place[i] = QPointF(place[i - 1].x() + aRun.advances[i - 1], place[0].y());
  } else if (places > 0) {
    std::memcpy(place, placesFrom, places * sizeof(QPointF));
  }
  {
    const char* from = aIn.Pass(text, more & kNarrowText ? sizeof(uint8_t) : sizeof(char16_t));
    aRun.text.resize(static_cast<qsizetype>(text));
    auto* unit = reinterpret_cast<char16_t*>(aRun.text.data());
    for (size_t i = 0; i < text; ++i)
      unit[i] = more & kNarrowText ? static_cast<char16_t>(Raw<uint8_t>(from + i)) : Raw<char16_t>(from + 2 * i);
  }
}

// A run the recording holds, with what it was tallied as: its content as written out, in the
// slot itself where it is short, so that the runs held are looked at without reaching all over
// memory. (Nothing of the painters' is held: a run is known by its content alone.)
struct alignas(64) TKept {
  static constexpr size_t kNear = 200;
  size_t contentHash = 0;
  uint32_t size = 0;                       // the content's bytes
  std::array<char, kNear> near;            // the content, where it fits
  std::string far;                         // else
  std::string_view Content() const { return {size <= kNear ? near.data() : far.data(), size}; }
  void SetContent(std::string_view aContent) {
    size = static_cast<uint32_t>(aContent.size());
    if (size <= kNear)
      std::memcpy(near.data(), aContent.data(), size);
    else
      far.assign(aContent);
  }
};

// A page's marks as written out: a picture, a run, a run of the same content as one held (that
// one's slot, a byte).
enum TMarkKind : uint8_t { kPicture, kRun, kRunSame };

// The run's codes in its face (made in the order the writer meets the glyphs), and what each code
// is wanted to stand for, drawn how wide, into aTallied (which holds where they were counted).
// (aClusters: memory for the run's clusters.)
void Tally(TFace& aFace, const std::pair<std::string, int>& aFile, const TRun& aRun, TTallied& aTallied,
           std::vector<TCluster>& aClusters) {
  if (aFace.glyphOf.empty()) {
    aFace.shape = ShapeFaceOfFile(aFile.first, aFile.second);
    aFace.postScriptName = aFace.shape ? PostScriptName(aFace.shape) : std::string();
    aFace.Code(0);
  }
  std::vector<uint32_t>& codes = aTallied.codes;
  codes.clear();
  for (uint32_t g : aRun.glyphs) codes.push_back(aFace.Code(g));
  // (The clusters are worked out again when the run's edit is: kept for every run of a long
  // print run, they would hold more than the recording. They are the glyphs in order, each once.)
  aTallied.wantedAt.clear();
  Clusters(aRun, aFace.shape, aClusters);
  for (const TCluster& c : aClusters)
    for (size_t g = c.first; g < c.end; ++g) aTallied.wantedAt.push_back(aFace.wanted[codes[g]].Add(c.Piece(g - c.first)));
  aTallied.widthAt.clear();
  for (size_t g = 0; g < aRun.advances.size() && g < codes.size() && aRun.pixelSize > 0; ++g)
    aTallied.widthAt.push_back(aFace.widths[codes[g]].Add(std::nearbyint(aRun.advances[g] / aRun.pixelSize * 10000) / 10));
}


class TRecording : public TPdfTextRecord::TState {
 public:
  size_t pageIndex = 0;
  size_t marks = 0;          // the current page's so far
  std::vector<TFace> faces;  // per face of the recording: its codes and what is wanted of them
  TSpill spill;

  // A run drawn on the current page: written out (as a copy where it can be),
  // what it wants of its face's codes tallied.
  void Run(const TGlyphRunText& aRun, size_t aFace, const std::vector<std::pair<std::string, int>>& aFaceFiles);
  void Picture(const TPdfTextRecord::TPicture& aPicture);
  // Writes out what the current page holds so far.
  void EndPage();
  // Throws where the recording could not be kept.
  void Check() const {
    spill.Check();
    if (fOverlong) throw std::runtime_error("a run drawn was too long to be recorded");
  }
  // Every run counted in the faces' tallies.
  void Settle() {
    for (uint32_t k = 0; k < fSlots.Size(); ++k) fTallied[k].Settle(faces);
  }
  // Reads the recording back: aPage(page, marks) for each page that holds anything, in order, the
  // runs planned in aFaces (a run of the same content as one held shares its plan).
  template <class F>
  void ReadPages(std::vector<TFace>& aFaces, F&& aPage);

 private:
  static constexpr size_t kKeptForNextPage = size_t{1} << 20;
  static constexpr size_t kHead = 3 * sizeof(uint64_t);  // the page, the bytes after these two, the marks
  void StartMark() {
    if (marks++ > 0) return;
    fOut.bytes.clear();
    fOut.bytes.resize(kHead);
    std::memcpy(fOut.bytes.data(), &pageIndex, sizeof(uint64_t));
  }
  TBytesOut fOut;  // the page written out so far
  TRecentSlots fSlots;
  std::unique_ptr<TKept[]> fKept = std::make_unique<TKept[]>(TRecentSlots::kHeld);
  // What the held runs were tallied as, by slot.
  std::unique_ptr<TTallied[]> fTallied = std::make_unique<TTallied[]>(TRecentSlots::kHeld);
  TSlotIndex fByContent;  // the runs held, by their contents' hashes
  TRun fRun;              // the run being recorded (its lists' memory kept from run to run)
  bool fOverlong = false;  // a run had a list longer than a content counts: nothing more is recorded
  std::vector<TCluster> fClusters;  // (the memory of the clusters of the run tallied)
};

void RecordRun(TPdfTextRecord::TState& aState, const TGlyphRunText& aRun, size_t aFace,
               const std::vector<std::pair<std::string, int>>& aFaceFiles) {
  static_cast<TRecording&>(aState).Run(aRun, aFace, aFaceFiles);
}

void RecordPicture(TPdfTextRecord::TState& aState, const TPdfTextRecord::TPicture& aPicture) {
  static_cast<TRecording&>(aState).Picture(aPicture);
}

void TRecording::Run(const TGlyphRunText& aRun, size_t aFace, const std::vector<std::pair<std::string, int>>& aFaceFiles) {
  if (fOverlong) return;
  // (The slot that makes room for this run, if it is new, lies in memory not touched for long:
  // it is fetched while the run is looked at.)
  if (const uint32_t next = fSlots.Next(); next != TRecentSlots::kNone) {
    for (size_t line = 0; line < sizeof(TKept); line += 64) __builtin_prefetch(reinterpret_cast<const char*>(&fKept[next]) + line, 1);
  }
  TRun& run = fRun;
  run.face = aFace;
  run.pixelSize = aRun.glyphs.rawFont().pixelSize();
  // (Shared with the glyph run: nothing is copied.)
  run.glyphs = aRun.glyphs.glyphIndexes();
  run.positions = aRun.glyphs.positions();
  run.text = aRun.text;
  run.rtl = aRun.rtl;
  run.inRtl = aRun.inRtl;
  const QTransform& d = aRun.device;
  run.turned = !(d.m11() > 0 && d.m22() > 0 && d.m12() == 0 && d.m21() == 0);
  // (The painters' lists are let go once the run is written.)
  const auto letGo = [&] {
    run.glyphs = QList<quint32>();
    run.positions = QList<QPointF>();
    run.text = QString();
  };
  // The per-glyph lists of a right-to-left run follow its characters; the glyphs are drawn the
  // other way.
  if (aRun.rtl) {
    run.clusters.assign(aRun.clusters.rbegin(), aRun.clusters.rend());
    run.advances.assign(aRun.advances.rbegin(), aRun.advances.rend());
  } else {
    run.clusters.assign(aRun.clusters.begin(), aRun.clusters.end());
    run.advances.assign(aRun.advances.begin(), aRun.advances.end());
  }
  if (!RunFits(run)) {
    fOverlong = true;
    letGo();
    return;
  }
  StartMark();
  TBytesOut& out = fOut;
  // The run written out, then looked for among the runs held: a run of the same content as one
  // held (the same word on another label) is written as that one drawn again, and counted in what
  // that one was tallied as.
  const size_t at = out.bytes.size();
  out.Put(kRun);
  PutContent(out, run);
  const std::string_view content(out.bytes.data() + at + 1, out.bytes.size() - at - 1);
  const size_t contentHash = std::hash<std::string_view>()(content);
  if (const uint32_t same = fByContent.Find(contentHash, [&](uint32_t aSlot) { return fKept[aSlot].Content() == content; });
      same != TSlotIndex::kNone) {
    fSlots.Use(same);
    ++fTallied[same].pending;
    out.bytes.resize(at);
    out.Put(kRunSame);
    static_assert(TRecentSlots::kHeld <= 256);  // (a slot in a byte)
    out.Put(static_cast<uint8_t>(same));
    letGo();
    return;
  }
  if (faces.size() <= run.face) faces.resize(run.face + 1);
  // The run held in a slot, in place of the one that made room (whose runs are counted in the
  // tallies now), and tallied.
  bool reused = false;
  const uint32_t slot = fSlots.Add(reused);
  TKept& kept = fKept[slot];
  TTallied& tallied = fTallied[slot];
  if (reused) {
    fByContent.Remove(kept.contentHash, slot);
    tallied.Settle(faces);
  }
  tallied.face = run.face;
  Tally(faces[run.face], aFaceFiles[run.face], run, tallied, fClusters);
  kept.SetContent(content);
  kept.contentHash = contentHash;
  // (No run held is of its content: it takes a place of its own.)
  fByContent.Set(contentHash, slot, [](uint32_t) { return false; });
  letGo();
}

void TRecording::Picture(const TPdfTextRecord::TPicture& aPicture) {
  StartMark();
  TBytesOut& out = fOut;
  const TPdfTextRecord::TPicture& p = aPicture;
  out.Put(kPicture);
  out.PutText(p.text);
  out.PutRect(p.box);
  out.PutRect(p.page);
  for (double v : {p.em, p.left, p.right}) out.Put(v);
  out.Put<uint8_t>(p.rtl);
  out.Put(p.width);
}

void TRecording::EndPage() {
  if (marks == 0) return;
  TBytesOut& out = fOut;
  const uint64_t length = out.bytes.size() - 2 * sizeof(uint64_t), count = marks;
  std::memcpy(out.bytes.data() + sizeof(uint64_t), &length, sizeof length);
  std::memcpy(out.bytes.data() + 2 * sizeof(uint64_t), &count, sizeof count);
  spill.Write(out.bytes);
  marks = 0;
  // (The bytes' memory is kept for the next page, unless a page held very much.)
  if (out.bytes.capacity() > kKeptForNextPage) std::string().swap(out.bytes);
}

template <class F>
void TRecording::ReadPages(std::vector<TFace>& aFaces, F&& aPage) {
  TRecentSlots recent;
  // The runs read (each with its plan), their memory kept: a run that neither a slot nor the
  // current page holds any more is read into again, with its lists, when a new run is read.
  std::vector<std::unique_ptr<TReadRun>> runs;
  std::vector<TReadRun*> unused;
  std::array<TReadRun*, TRecentSlots::kHeld> held{};  // the runs held, by slot
  const auto hold = [](TReadRun* aRun) {
    ++aRun->users;
    return aRun;
  };
  const auto release = [&](TReadRun* aRun) {
    if (aRun && --aRun->users == 0) unused.push_back(aRun);
  };
  std::vector<TReadMark> marks;
  uint64_t current = 0;
  const auto pageRead = [&] {
    aPage(static_cast<size_t>(current), std::as_const(marks));
    for (const TReadMark& mark : marks) release(mark.run);
    marks.clear();
  };
  TSpill::TWindow buffer;
  const auto damaged = [] { throw std::runtime_error("the recording of the text cannot be read back"); };
  for (size_t at = 0; at < spill.Size();) {
    uint64_t head[2];
    const char* bytes = spill.Read(at, sizeof head, buffer);
    std::memcpy(head, bytes, sizeof head);
    at += sizeof head;
    const auto length = static_cast<size_t>(std::min<uint64_t>(head[1], spill.Size()));
    bytes = spill.Read(at, length, buffer);
    at += length;
    // (A page written out in parts is read as one.)
    if (head[0] != current && !marks.empty()) pageRead();
    current = head[0];
    TBytesIn in(bytes, length);
    for (auto n = in.Get<uint64_t>(); n > 0; --n) {
      TReadMark& mark = marks.emplace_back();
      const auto kind = in.Get<TMarkKind>();
      if (kind == kPicture) {
        TPdfTextRecord::TPicture& p = mark.image;
        mark.picture = true;
        p.text = in.GetText();
        p.box = in.GetRect();
        p.page = in.GetRect();
        p.em = in.Get<double>();
        p.left = in.Get<double>();
        p.right = in.Get<double>();
        p.rtl = in.Get<uint8_t>() != 0;
        p.width = in.Get<double>();
      } else if (kind == kRunSame) {
        // (One read run, and so one plan, for both: their contents are the same.)
        const uint32_t slot = in.Get<uint8_t>();
        if (slot >= recent.Size()) damaged();
        recent.Use(slot);
        mark.run = hold(held[slot]);
      } else if (kind == kRun) {
        bool reused = false;
        TReadRun*& to = held[recent.Add(reused)];
        release(to);
        TReadRun* drawn = nullptr;
        if (unused.empty()) {
          drawn = runs.emplace_back(std::make_unique<TReadRun>()).get();
        } else {
          // (Every field of the run is read below; the plan starts again, its lists kept.)
          drawn = unused.back();
          unused.pop_back();
          drawn->plan.Restart();
        }
        to = hold(drawn);
        mark.run = hold(drawn);
        TRun& run = drawn->run;
        GetContent(in, run);
        if (run.face >= aFaces.size()) damaged();
        TRunPlan& plan = drawn->plan;
        plan.face = &aFaces[run.face];
        plan.run = &run;
        plan.codes.reserve(static_cast<size_t>(run.glyphs.size()));
        for (uint32_t g : std::as_const(run.glyphs)) plan.codes.push_back(plan.face->Code(g));
      } else {
        damaged();
      }
    }
  }
  if (!marks.empty()) pageRead();
}

}  // namespace

// Not in the header: a seam for tests and fuzzing only (recorders made after it take the bound).
void SetPdfTextRecordingHeld(size_t aBytes);
void SetPdfTextRecordingHeld(size_t aBytes) { SpillBound() = aBytes; }

// Not in the header: a seam for tests only: aRun's content as the recording writes it, and the run
// read back from it into aReadBack.
std::string PdfTextRunContent(const TPdfTextRecord::TRun& aRun, TPdfTextRecord::TRun& aReadBack);
std::string PdfTextRunContent(const TPdfTextRecord::TRun& aRun, TPdfTextRecord::TRun& aReadBack) {
  TBytesOut out;
  PutContent(out, aRun);
  TBytesIn in(out.bytes.data(), out.bytes.size());
  GetContent(in, aReadBack);
  if (!in.AtEnd()) throw std::runtime_error("a run's content holds more than the run");
  return out.bytes;
}

TPdfTextRecord::TPdfTextRecord() : fState(std::make_unique<TRecording>()) {}

void TPdfTextRecord::NextPage() {
  auto& recording = static_cast<TRecording&>(*fState);
  recording.EndPage();
  ++recording.pageIndex;
}

bool TPdfTextRecord::Recorded() const {
  const auto& recording = static_cast<const TRecording&>(*fState);
  return recording.marks > 0 || recording.spill.Size() > 0;
}

std::string TPdfTextRecord::AddTextLayer(std::string aPdf, int* aUntouched) const {
  if (aUntouched) *aUntouched = 0;
  auto& recording = static_cast<TRecording&>(*fState);
  try {
    recording.EndPage();
    recording.Settle();
    recording.Check();
    // The layer is worked out on a copy of the faces' codes: the recording stays as it was.
    std::vector<TFace> faces = recording.faces;
    faces.resize(fFaces.size());
    TLayerPlanner planner(faces);
    planner.ChooseTexts();
    // Every run's edit worked out once, page by page: which pages change, the fonts their runs
    // show, and each face's further codes and outlines (so its map).
    std::vector<bool> changes;
    std::set<std::string> runFonts;
    std::vector<bool> faceShown(faces.size());  // (each face's font named once)
    recording.ReadPages(faces, [&](size_t aPage, const std::vector<TReadMark>& aMarks) {
      if (!planner.PlanPage(aMarks, nullptr)) return;
      if (changes.size() <= aPage) changes.resize(aPage + 1);
      changes[aPage] = true;
      for (const TReadMark& mark : aMarks) {
        if (mark.picture) continue;
        const auto face = static_cast<size_t>(mark.run->plan.face - faces.data());
        if (!faceShown[face]) runFonts.insert(mark.run->plan.face->postScriptName);
        faceShown[face] = true;
      }
    });
    const std::vector<pdfedit::TFontMap> maps = planner.FontMaps();
    // Nothing to change: the file stays as Qt wrote it.
    if (maps.empty() && changes.empty()) return aPdf;
    // Then the pages edited one by one, as they are read back again.
    pdfedit::TPdfEditor editor(aPdf, maps, std::vector<std::string>(runFonts.begin(), runFonts.end()));
    pdfedit::TPageEdit edit;  // (one for every page: its lists are kept)
    recording.ReadPages(faces, [&](size_t aPage, const std::vector<TReadMark>& aMarks) {
      if (aPage >= changes.size() || !changes[aPage]) return;
      planner.PlanPage(aMarks, &edit);
      editor.EditPage(aPage, edit);
    });
    std::string out = editor.Finish();
    if (aUntouched) *aUntouched = editor.Untouched();
    return out;
  } catch (const std::exception& e) {
    throw EInvalidOpException(std::string("The text of the PDF file could not be written: ") + e.what());
  }
}

}  // namespace pnd
