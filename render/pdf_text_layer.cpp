#include "render/pdf_text_layer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "foundation/exceptions.h"

namespace pnd {

// ---- Recording ----

void TPdfTextRecord::NextGlyphRun(const TGlyphRunText* aRun) {
  if (aRun == nullptr || !fRecording) return;
  TMark mark;
  TRun& run = mark.run;
  run.face = aRun->faceFile + '#' + std::to_string(aRun->faceIndex);
  run.pixelSize = aRun->glyphs.rawFont().pixelSize();
  const QList<quint32> ids = aRun->glyphs.glyphIndexes();
  const QList<QPointF> at = aRun->glyphs.positions();
  run.glyphs.assign(ids.begin(), ids.end());
  run.positions.assign(at.begin(), at.end());
  // The per-glyph lists of a right-to-left run follow its characters; the glyphs are drawn the
  // other way.
  const size_t n = std::min(aRun->clusters.size(), aRun->advances.size());
  for (size_t k = 0; k < n; ++k) {
    const size_t i = aRun->rtl ? n - 1 - k : k;
    run.clusters.push_back(aRun->clusters[i]);
    run.advances.push_back(aRun->advances[i]);
  }
  run.text = aRun->text;
  run.originX = aRun->originX;
  run.rtl = aRun->rtl;
  fPages.back().push_back(std::move(mark));
}

void TPdfTextRecord::NextPicture(const TGlyphPicture* aPicture) {
  if (aPicture == nullptr || !fRecording) return;
  TMark mark;
  mark.picture = true;
  mark.image = {aPicture->text, aPicture->pixels, aPicture->box, aPicture->em, aPicture->left, aPicture->right};
  fPages.back().push_back(std::move(mark));
}

void TPdfTextRecord::NextPage() { fPages.emplace_back(); }

bool TPdfTextWriter::newPage() {
  if (!QPdfWriter::newPage()) return false;
  NextPage();
  return true;
}

bool TPdfTextPrinter::newPage() {
  if (!QPrinter::newPage()) return false;
  NextPage();
  return true;
}

// ---- The text layer ----

namespace {

using TMark = TPdfTextRecord::TMark;
using TRun = TPdfTextRecord::TRun;

// A number as content streams write it: never in the locale's form.
std::string Num(double aValue) {
  if (!std::isfinite(aValue)) aValue = 0;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, aValue, std::chars_format::fixed, 4);
  std::string s(buf, r.ptr);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// A PDF text string in UTF-16BE with its byte-order mark, in hexadecimal.
std::string TextString(const QString& aText) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out = "<";
  if (!aText.isEmpty()) out += "FEFF";
  for (QChar c : aText) {
    const char16_t u = c.unicode();
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
  }
  return out + ">";
}

std::string Span(const QString& aText) { return "/Span <</ActualText " + TextString(aText) + ">> BDC\n"; }

// A text object as Qt writes one glyph run: one font, then each glyph moved to and shown alone.
struct TTextObject {
  size_t begin = 0, end = 0;
  bool plain = true;
  std::string font;
  double size = 0;
  double tm[6] = {1, 0, 0, 1, 0, 0};
  std::vector<uint32_t> codes;
  std::vector<QPointF> at;  // each glyph's place in text space
};

struct TDraw {
  size_t begin = 0, end = 0;  // from its operand to its end
  std::string name;
};

bool Numbers(std::vector<QPDFObjectHandle>& aOperands, size_t aCount, double* aOut) {
  if (aOperands.size() != aCount) return false;
  for (size_t i = 0; i < aCount; ++i) {
    QPDFObjectHandle& o = aOperands[i];
    if (!o.isNumber()) return false;
    aOut[i] = o.getNumericValue();
  }
  return true;
}

// The text objects and the drawn objects of a content stream, as it is read.
class TWalk : public QPDFObjectHandle::ParserCallbacks {
 public:
  void handleObject(QPDFObjectHandle aObject, size_t aOffset, size_t aLength) override {
    if (!aObject.isOperator()) {
      if (fOperands.empty()) fStart = aOffset;
      fOperands.push_back(aObject);
      return;
    }
    Operator(aObject.getOperatorValue(), aOffset, aOffset + aLength);
    fOperands.clear();
  }
  void handleEOF() override {
    if (fText) fText->plain = false;  // not ended
  }
  std::vector<TTextObject> texts;
  std::vector<TDraw> draws;

 private:
  void Operator(const std::string& n, size_t aOffset, size_t aEnd) {
    TTextObject* text = fText;
    if (n == "BT") {
      if (text) text->plain = false;  // not ended
      texts.emplace_back();
      fText = &texts.back();
      fText->begin = aOffset;
      fX = fY = 0;
    } else if (n == "ET") {
      if (text) text->end = aEnd;
      fText = nullptr;
    } else if (n == "Do") {
      if (fOperands.size() == 1 && fOperands[0].isName()) draws.push_back({fStart, aEnd, fOperands[0].getName()});
    } else if (!text) {
      return;
    } else if (n == "Tf") {
      if (fOperands.size() == 2 && fOperands[0].isName() && fOperands[1].isNumber()) {
        text->font = fOperands[0].getName();
        text->size = fOperands[1].getNumericValue();
      } else {
        text->plain = false;
      }
    } else if (n == "Tm") {
      text->plain = text->plain && text->codes.empty() && Numbers(fOperands, 6, text->tm);
      fX = fY = 0;
    } else if (n == "Td") {
      double d[2];
      if (Numbers(fOperands, 2, d)) {
        fX += d[0];
        fY += d[1];
      } else {
        text->plain = false;
      }
    } else if (n == "Tj") {
      const std::string bytes = fOperands.size() == 1 && fOperands[0].isString() ? fOperands[0].getStringValue() : "";
      if (bytes.size() != 2 || text->font.empty()) {
        text->plain = false;
        return;
      }
      text->codes.push_back((static_cast<uint32_t>(static_cast<unsigned char>(bytes[0])) << 8) |
                            static_cast<unsigned char>(bytes[1]));
      text->at.push_back(QPointF(fX, fY));
    } else if (n == "TJ" || n == "'" || n == "\"" || n == "T*" || n == "TD" || n == "Tz" || n == "Tc" ||
               n == "Tw" || n == "Ts" || n == "Tr" || n == "BDC" || n == "BMC" || n == "EMC") {
      // Shown or placed in a way that is not one glyph run as recorded.
      text->plain = false;
    }
  }

  std::vector<QPDFObjectHandle> fOperands;
  size_t fStart = 0;  // of the first operand
  TTextObject* fText = nullptr;
  double fX = 0, fY = 0;  // the line's start in text space
};

// The codes Qt's writer gives the recorded glyphs: each face's subset numbers its glyphs in the
// order of their first use, after the missing glyph.
std::vector<std::vector<std::vector<uint32_t>>> SubsetCodes(const std::vector<std::vector<TMark>>& aPages) {
  std::map<std::string, std::map<uint32_t, uint32_t>> subsets;
  std::vector<std::vector<std::vector<uint32_t>>> out;
  for (const std::vector<TMark>& page : aPages) {
    out.emplace_back();
    for (const TMark& mark : page) {
      out.back().emplace_back();
      if (mark.picture) continue;
      auto& subset = subsets[mark.run.face];
      if (subset.empty()) subset.emplace(0, 0);
      for (uint32_t g : mark.run.glyphs) {
        auto it = subset.find(g);
        if (it == subset.end()) it = subset.emplace(g, static_cast<uint32_t>(subset.size())).first;
        out.back().back().push_back(it->second);
      }
    }
  }
  return out;
}

// Whether text object aText shows run aRun with the codes aCodes.
bool Shows(const TTextObject& aText, const TRun& aRun, const std::vector<uint32_t>& aCodes) {
  if (!aText.plain || aText.codes != aCodes || aRun.positions.size() != aCodes.size() ||
      aRun.clusters.size() != aCodes.size() || aRun.advances.size() != aCodes.size())
    return false;
  if (!(std::abs(aText.size - aRun.pixelSize) <= 1e-3 * std::max(1.0, aRun.pixelSize))) return false;
  const double tolerance = 0.01 * std::max(1.0, aRun.pixelSize);
  for (size_t i = 0; i < aCodes.size(); ++i) {
    // Qt's text space turns the glyph run's y axis up.
    if (!(std::abs(aText.at[i].x() - aRun.positions[i].x()) <= tolerance) ||
        !(std::abs(aText.at[i].y() + aRun.positions[i].y()) <= tolerance))
      return false;
  }
  return true;
}

// The characters of a right-to-left run, each at its own place on the baseline: the clusters in
// the order drawn, each across its glyphs' advances, its characters from right to left. A cluster
// of no width shares the place of the one beside it. (A reader lays a text given for several
// glyphs from left to right; one character each keeps a right-to-left cluster of several
// characters, a lam-alef or a letter with its marks, in its order.)
struct TSlot {
  QString text;
  double x = 0, width = 0;
};
std::vector<TSlot> RightToLeftSlots(const TRun& aRun) {
  struct TGroup {
    int first = 0, end = 0;  // UTF-16 range of its characters
    double x = 0, width = 0;
  };
  const int length = static_cast<int>(aRun.text.size());
  // A cluster's characters run up to the next cluster's first.
  std::vector<int> starts(aRun.clusters.begin(), aRun.clusters.end());
  std::sort(starts.begin(), starts.end());
  std::vector<TGroup> groups;
  double x = aRun.originX;
  for (size_t i = 0; i < aRun.clusters.size(); ++i) {
    const int c = aRun.clusters[i];
    if (groups.empty() || groups.back().first != c) {
      const auto next = std::upper_bound(starts.begin(), starts.end(), c);
      groups.push_back({c, next == starts.end() ? length : std::min(*next, length), x, 0});
    }
    groups.back().width += aRun.advances[i];
    x += aRun.advances[i];
  }
  // Clusters of no width join their neighbour: the one on their right (the one before them),
  // else the one on their left.
  const double tiny = 1e-6 * std::max(1.0, aRun.pixelSize);
  for (size_t i = 0; i < groups.size() && groups.size() > 1;) {
    if (groups[i].width > tiny) {
      ++i;
      continue;
    }
    TGroup& into = i + 1 < groups.size() ? groups[i + 1] : groups[i - 1];
    into.first = std::min(into.first, groups[i].first);
    into.end = std::max(into.end, groups[i].end);
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
  }
  std::vector<TSlot> places;
  for (const TGroup& g : groups) {
    std::vector<QString> chars;
    for (int u = std::max(g.first, 0); u < std::min(g.end, length);) {
      const int units = aRun.text.at(u).isHighSurrogate() && u + 1 < length ? 2 : 1;
      chars.push_back(aRun.text.mid(u, units));
      u += units;
    }
    if (chars.empty()) continue;
    const double width = std::max(g.width, tiny) / static_cast<double>(chars.size());
    // Left to right: the last character first.
    for (size_t k = chars.size(); k-- > 0;)
      places.push_back({chars[k], g.x + width * static_cast<double>(chars.size() - 1 - k), width});
  }
  return places;
}

// The face of the text given where no glyph of its own stands (a picture, a character of a
// right-to-left run): one of the standard faces every reader knows, so the file embeds nothing
// for it, shown invisibly: a space, 278 units wide, stretched over the place.
constexpr const char* kInvisibleFace = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
constexpr double kInvisibleWidth = 0.278;

class TLabeller {
 public:
  explicit TLabeller(QPDF& aPdf) : fPdf(aPdf) {}

  // Lays the marks of one page over it; false (and the page as it was) when its content does not
  // show them.
  bool Label(QPDFPageObjectHelper aPage, const std::vector<TMark>& aMarks,
             const std::vector<std::vector<uint32_t>>& aCodes) {
    if (aMarks.empty()) return true;
    QPDFObjectHandle page = aPage.getObjectHandle();
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isArray() && contents.getArrayNItems() == 1) contents = contents.getArrayItem(0);
    if (!contents.isStream()) return false;
    const std::shared_ptr<Buffer> buffer = contents.getStreamData(qpdf_dl_generalized);
    const std::string data(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    TWalk walk;
    QPDFObjectHandle::parseContentStream(contents, &walk);
    const std::vector<TTextObject>& texts = walk.texts;
    const std::vector<TDraw>& draws = walk.draws;

    QPDFObjectHandle resources = page.getKey("/Resources");
    QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
    // Every text object is a recorded run, in order; every picture is one of the images drawn, in order.
    std::vector<std::pair<size_t, size_t>> runAt, pictureAt;  // (mark, text object or draw)
    size_t t = 0, d = 0;
    std::map<std::string, std::string> fontOf, faceOf;
    for (size_t m = 0; m < aMarks.size(); ++m) {
      const TMark& mark = aMarks[m];
      if (!mark.picture) {
        if (t >= texts.size() || !Shows(texts[t], mark.run, aCodes[m])) return false;
        // One face, one font of the file, both ways.
        auto [f, newFont] = fontOf.emplace(mark.run.face, texts[t].font);
        auto [g, newFace] = faceOf.emplace(texts[t].font, mark.run.face);
        if (f->second != texts[t].font || g->second != mark.run.face) return false;
        runAt.emplace_back(m, t++);
        continue;
      }
      while (d < draws.size() && !ShowsPicture(xobjects, draws[d], mark.image)) ++d;
      if (d == draws.size()) return false;
      pictureAt.emplace_back(m, d++);
    }
    if (t != texts.size()) return false;

    QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
    std::string invisible;
    std::vector<std::pair<size_t, std::string>> inserts;
    for (const auto& [m, i] : runAt) {
      const TRun& run = aMarks[m].run;
      const TTextObject& text = texts[i];
      if (!run.rtl) {
        inserts.emplace_back(text.begin, Span(run.text));
        inserts.emplace_back(text.end, "\nEMC\n");
        continue;
      }
      // The glyphs stand for nothing; each character is given at its place, at the run's size.
      if (invisible.empty()) invisible = InvisibleFontName(fonts);
      inserts.emplace_back(text.begin, Span(QString()));
      std::string places = "\nEMC\nq BT " + invisible + " " + Num(text.size) + " Tf 3 Tr\n";
      const double* tm = text.tm;
      for (const TSlot& slot : RightToLeftSlots(run)) {
        places += Span(slot.text);
        places += Num(tm[0]) + " " + Num(tm[1]) + " " + Num(tm[2]) + " " + Num(tm[3]) + " " +
                  Num(tm[4] + tm[0] * slot.x) + " " + Num(tm[5] + tm[1] * slot.x) + " Tm ";
        places += Num(text.size > 0 ? 100 * slot.width / (kInvisibleWidth * text.size) : 100) + " Tz ( ) Tj\nEMC\n";
      }
      places += "ET Q\n";
      inserts.emplace_back(text.end, places);
    }
    for (const auto& [m, i] : pictureAt) {
      const TPdfTextRecord::TPicture& picture = aMarks[m].image;
      const QRectF& box = picture.box;
      if (picture.text.isEmpty() || !(box.height() > 0) || !(box.width() > 0) || !(picture.em > 0) ||
          !(picture.right > picture.left))
        continue;
      if (invisible.empty()) invisible = InvisibleFontName(fonts);
      // In the picture's space (the unit square, y up): an invisible glyph over the pen's way, at
      // the text's size, on the text's baseline.
      const double size = picture.em / box.height();
      const double baseline = std::clamp(box.bottom() / box.height(), -1.0, 2.0);
      const double from = (picture.left - box.left()) / box.width(), way = (picture.right - picture.left) / box.width();
      inserts.emplace_back(draws[i].begin, Span(picture.text));
      // A reader measures the span's text in the state at its end: the text state is put back
      // after it, not by a restore inside it.
      inserts.emplace_back(draws[i].end, "\nBT " + invisible + " " + Num(size) + " Tf 3 Tr 1 0 0 1 " + Num(from) + " " +
                                             Num(baseline) + " Tm " + Num(100 * way / (size * kInvisibleWidth)) +
                                             " Tz ( ) Tj ET\nEMC\n0 Tr 100 Tz\n");
    }
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    out.reserve(data.size() + inserts.size() * 64);
    size_t from = 0;
    for (const auto& [at, what] : inserts) {
      if (at > data.size()) return false;
      out.append(data, from, at - from);
      out += what;
      from = at;
    }
    out.append(data, from, std::string::npos);
    if (!invisible.empty()) AddInvisibleFont(resources, invisible);
    contents.replaceStreamData(out, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    return true;
  }

 private:
  // Whether draw aDraw paints the picture: an image of its pixel size.
  static bool ShowsPicture(QPDFObjectHandle aXObjects, const TDraw& aDraw, const TPdfTextRecord::TPicture& aPicture) {
    if (!aXObjects.isDictionary() || !aXObjects.hasKey(aDraw.name)) return false;
    QPDFObjectHandle image = aXObjects.getKey(aDraw.name);
    if (!image.isStream()) return false;
    QPDFObjectHandle dict = image.getDict();
    QPDFObjectHandle w = dict.getKey("/Width"), h = dict.getKey("/Height");
    return dict.getKey("/Subtype").isNameAndEquals("/Image") && w.isInteger() && h.isInteger() &&
           w.getIntValue() == aPicture.pixels.width() && h.getIntValue() == aPicture.pixels.height();
  }

  // A font name of the page's resources for the invisible text.
  std::string InvisibleFontName(QPDFObjectHandle aFonts) {
    std::string name = "/PndText";
    for (int i = 1; aFonts.isDictionary() && aFonts.hasKey(name) && !aFonts.getKey(name).isSameObjectAs(InvisibleFont());
         ++i)
      name = "/PndText" + std::to_string(i);
    return name;
  }

  void AddInvisibleFont(QPDFObjectHandle aResources, const std::string& aName) {
    if (!aResources.isDictionary()) throw EInvalidOpException("A page of the PDF file has no resources");
    QPDFObjectHandle fonts = aResources.getKey("/Font");
    if (!fonts.isDictionary()) {
      fonts = QPDFObjectHandle::newDictionary();
      aResources.replaceKey("/Font", fonts);
    }
    fonts.replaceKey(aName, InvisibleFont());
  }

  QPDFObjectHandle InvisibleFont() {
    if (!fInvisible.isInitialized()) fInvisible = fPdf.makeIndirectObject(QPDFObjectHandle::parse(kInvisibleFace));
    return fInvisible;
  }

  QPDF& fPdf;
  QPDFObjectHandle fInvisible;
};

}  // namespace

std::string TPdfTextRecord::AddTextLayer(const std::string& aPdf, int* aUntouched) const {
  if (aUntouched) *aUntouched = 0;
  // Nothing drawn with characters: the file stays as Qt wrote it.
  if (std::all_of(fPages.begin(), fPages.end(), [](const std::vector<TMark>& aPage) { return aPage.empty(); }))
    return aPdf;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("the PDF file", aPdf.data(), aPdf.size());
    const std::vector<std::vector<std::vector<uint32_t>>> codes = SubsetCodes(fPages);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    TLabeller labeller(pdf);
    for (size_t p = 0; p < pages.size() && p < fPages.size(); ++p) {
      bool done = false;
      try {
        done = labeller.Label(pages[p], fPages[p], codes[p]);
      } catch (const std::exception&) {
        done = false;  // content that cannot be read as recorded stays as Qt wrote it
      }
      if (!done && aUntouched) ++*aUntouched;
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Marked content with replacement text.
    writer.setMinimumPDFVersion("1.5");
    writer.write();
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
  } catch (const EInvalidOpException&) {
    throw;
  } catch (const std::exception& e) {
    throw EInvalidOpException(std::string("The text of the PDF file could not be written: ") + e.what());
  }
}

}  // namespace pnd
