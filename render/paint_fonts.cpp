#include "render/paint_fonts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTransform>

#include "foundation/text_encoding.h"
#include "render/text/font_match.h"
#include "render/pdf/glyph_run_device.h"
#include "render/text/text_shape.h"

namespace pnd {

struct TPaintFace {
  bool valid = false;
  std::string file;
  const TShapeFace* shape = nullptr;
  int unitsPerEm = 0;
  double ascent = 0;  // usWinAscent / unitsPerEm
};

namespace {

// Above this a pixel size is drawn under a painter scale like a fractional one.
constexpr double kLargestPixelSize = 4096;

// The families a face file brings, registered with the font database once per process.
// Registering adds the file to fontconfig's configuration, which measuring threads read: it runs
// under the fontconfig lock, which also guards the table of files registered.
QStringList RegisteredFamilies(const std::string& aFile) {
  static std::map<std::string, QStringList> registered;
  const std::unique_lock<std::mutex> lock = LockFontconfig();
  auto it = registered.find(aFile);
  if (it != registered.end()) return it->second;
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(aFile));
  QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
  registered.emplace(aFile, families);
  return families;
}

// The font database's raw font of aFont: the database looks the font up through fontconfig.
QRawFont RawFontOf(const QFont& aFont) {
  const std::unique_lock<std::mutex> lock = LockFontconfig();
  return QRawFont::fromFont(aFont);
}

// A raw font read from a face file: Qt asks fontconfig for the file's rendering settings.
QRawFont RawFontOfFile(const std::string& aFile, int aPixelSize) {
  const std::unique_lock<std::mutex> lock = LockFontconfig();
  return QRawFont(QString::fromStdString(aFile), aPixelSize, QFont::PreferNoHinting);
}

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// How Qt is asked for one shaping face at any pixel size: through the font database, so that a
// PDF writer embeds the face from its file (a face Qt reads from memory is drawn there as shapes),
// or, when the database gives another face for every name it lists the file's families under,
// from the file itself.
struct TQtFace {
  bool valid = false;
  bool fromDatabase = false;
  QFont font;  // the database's font (pixel size set per use)
  QByteArray name, head;  // the face's naming and header tables: what identifies it
};

QFont FontOfFamily(const QString& aFamily, const TShapeFace& aFace, int aPixelSize) {
  QFont font(aFamily);
  font.setWeight(aFace.bold ? QFont::Bold : QFont::Normal);
  font.setStyle(aFace.italic ? QFont::StyleItalic : QFont::StyleNormal);
  font.setPixelSize(aPixelSize);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

// The names the font database lists aFamily under: the family itself, and "Family [Foundry]" for
// each foundry where several have faces of it. The same family often comes in several files of
// one style (the OpenType and the Type 1 files of a face), and which of them the plain name gives
// depends on the order Qt read the files in, which registering another face or filling the
// database for a window changes; the foundry's name picks its file whatever that order.
QStringList DatabaseNames(const QString& aFamily) {
  QStringList names{aFamily};
  const QString prefix = aFamily + QStringLiteral(" [");
  QStringList all;
  {
    const std::unique_lock<std::mutex> lock = LockFontconfig();
    all = QFontDatabase::families();
  }
  for (const QString& name : all)
    if (name.startsWith(prefix, Qt::CaseInsensitive) && name.endsWith(QLatin1Char(']'))) names.push_back(name);
  return names;
}

// The style names the font database has for a family name.
QStringList DatabaseStyles(const QString& aName) {
  const std::unique_lock<std::mutex> lock = LockFontconfig();
  return QFontDatabase::styles(aName);
}

bool SameFace(const QRawFont& aRaw, const TQtFace& aFace) {
  return aRaw.isValid() && aRaw.fontTable("head") == aFace.head && aRaw.fontTable("name") == aFace.name;
}

TQtFace MatchQtFace(const TShapeFace& aFace) {
  TQtFace out;
  // The same face: the same naming and header tables.
  out.name = Bytes(FaceTable(&aFace, "name"));
  out.head = Bytes(FaceTable(&aFace, "head"));
  QStringList families = RegisteredFamilies(aFace.file);
  const QString own = QString::fromStdString(aFace.family);
  if (families.removeAll(own) > 0) families.prepend(own);
  const auto found = [&out](const QFont& aFont) {
    if (!SameFace(RawFontOf(aFont), out)) return false;
    out.valid = out.fromDatabase = true;
    out.font = aFont;
    return true;
  };
  // Most faces answer to their family name, weight and slant; the others to a foundry's name or a
  // style name (a light or condensed face of a family with a regular one).
  for (const QString& family : families)
    if (found(FontOfFamily(family, aFace, 64))) return out;
  for (const QString& family : families)
    for (const QString& name : DatabaseNames(family)) {
      if (name != family && found(FontOfFamily(name, aFace, 64))) return out;
      for (const QString& style : DatabaseStyles(name)) {
        QFont font = FontOfFamily(name, aFace, 64);
        font.setStyleName(style);
        if (found(font)) return out;
      }
    }
  // A file of one face is read as it stands; another face of a collection cannot be.
  out.valid = aFace.index == 0 && RawFontOfFile(aFace.file, 64).isValid();
  return out;
}

// The Qt font of a shaping face at a whole pixel size, kept per thread; null when Qt cannot read
// the face.
const QRawFont* RawFont(const TShapeFace* aFace, int aPixelSize) {
  thread_local std::map<const TShapeFace*, TQtFace> faces;
  thread_local std::map<std::pair<const TShapeFace*, int>, QRawFont> sized;
  auto key = std::make_pair(aFace, aPixelSize);
  auto it = sized.find(key);
  if (it != sized.end()) return it->second.isValid() ? &it->second : nullptr;
  auto face = faces.find(aFace);
  if (face == faces.end()) face = faces.emplace(aFace, MatchQtFace(*aFace)).first;
  QRawFont raw;
  if (face->second.fromDatabase) {
    QFont font = face->second.font;
    font.setPixelSize(aPixelSize);
    raw = RawFontOf(font);
    // The database may have changed since the face was matched (faces registered, the database
    // filled): the name that gave this face may now give another.
    if (!SameFace(raw, face->second)) {
      face->second = MatchQtFace(*aFace);
      font = face->second.font;
      font.setPixelSize(aPixelSize);
      raw = face->second.fromDatabase ? RawFontOf(font) : QRawFont();
    }
  }
  if (!face->second.fromDatabase && face->second.valid) raw = RawFontOfFile(aFace->file, aPixelSize);
  it = sized.emplace(std::move(key), raw).first;
  return it->second.isValid() ? &it->second : nullptr;
}

TPaintFace MakeFace(std::string_view aFamily, bool aBold, bool aItalic) {
  TPaintFace face;
  const TShapeFace* shape = ShapeFaceFor(aFamily, aBold, aItalic);
  if (!shape) {
    face.file = MatchFontFile(aFamily, aBold, aItalic).path;
    return face;
  }
  face.file = shape->file;
  face.shape = shape;
  face.unitsPerEm = static_cast<int>(shape->unitsPerEm);
  face.ascent = static_cast<double>(shape->winAscent) / static_cast<double>(shape->unitsPerEm);
  face.valid = face.unitsPerEm > 0 && (shape->color || RawFont(shape, face.unitsPerEm) != nullptr);
  return face;
}

// A colour glyph's picture and where it sits, in the face's units from the pen, y downwards.
struct TColorPicture {
  QImage image;
  QRectF box;
};

const TColorPicture& ColorPicture(const TShapeFace* aFace, uint32_t aGlyph) {
  thread_local std::map<std::pair<const TShapeFace*, uint32_t>, TColorPicture> pictures;
  auto key = std::make_pair(aFace, aGlyph);
  auto it = pictures.find(key);
  if (it != pictures.end()) return it->second;
  if (pictures.size() >= 512) pictures.clear();
  const TColorGlyph glyph = ColorGlyphPicture(aFace, aGlyph);
  TColorPicture picture;
  if (!glyph.png.empty()) {
    picture.image = QImage::fromData(reinterpret_cast<const uchar*>(glyph.png.data()),
                                     static_cast<int>(glyph.png.size()), "PNG");
    picture.box = QRectF(glyph.left, -glyph.top, glyph.width, glyph.height);
  }
  return pictures.emplace(key, std::move(picture)).first->second;
}

// A glyph's outline at one pixel size (y down, from the pen position), kept per thread: new texts
// are mostly made of glyphs drawn before. The outline is the face file's own, unhinted: Qt's
// outlines are hinted at the units-per-em size by a hinting program whose state carries from
// glyph to glyph, so the same glyph came out a little different after other glyphs, and loading
// them cost more than stroking them. Bounded by the path elements kept (some 12 MB).
const QPainterPath& GlyphOutline(const TShapeFace* aFace, int aPixelSize, quint32 aGlyph) {
  constexpr qsizetype kElements = 512 * 1024;
  thread_local std::map<std::tuple<const TShapeFace*, int, quint32>, QPainterPath> outlines;
  thread_local qsizetype kept = 0;
  auto key = std::make_tuple(aFace, aPixelSize, aGlyph);
  auto it = outlines.find(key);
  if (it != outlines.end()) return it->second;
  const double k = static_cast<double>(aPixelSize) / static_cast<double>(aFace->unitsPerEm);
  const auto at = [k](const TOutlineStep& s, int i) { return QPointF(s.x[i] * k, -s.y[i] * k); };
  QPainterPath path;
  for (const TOutlineStep& s : GlyphOutlineSteps(aFace, aGlyph)) {
    switch (s.kind) {
      case TOutlineStep::kMove: path.moveTo(at(s, 0)); break;
      case TOutlineStep::kLine: path.lineTo(at(s, 0)); break;
      case TOutlineStep::kQuad: path.quadTo(at(s, 0), at(s, 1)); break;
      case TOutlineStep::kCubic: path.cubicTo(at(s, 0), at(s, 1), at(s, 2)); break;
      case TOutlineStep::kClose: path.closeSubpath(); break;
    }
  }
  if (kept + path.elementCount() > kElements) outlines.clear(), kept = 0;
  kept += path.elementCount();
  return outlines.emplace(key, std::move(path)).first->second;
}

// One shaped run as drawn, in the text's coordinates (the pixel size's units, y down, the
// baseline start at the origin): the glyphs [first, last) of the shaped run that can reach the
// device.
struct TDrawnRun {
  const TShapedRun* shaped = nullptr;
  size_t first = 0, last = 0;
  double originX = 0;  // the pen before glyph `first`
  double scale = 0;    // the run face's units to the text's
  QGlyphRun glyphs;    // empty for a colour face
};

// A text laid out for drawing at one pixel size.
struct TDrawnText {
  std::shared_ptr<const TShapedText> shaped;
  std::string text;
  TParaDirection direction = TParaDirection::pdAuto;
  int pixelSize = 0;
  const TShapeFace* primary = nullptr;
  std::vector<TDrawnRun> runs;
  double width = 0;
  mutable bool outlined = false;
  mutable QPainterPath outline;

  // The glyphs' outlines (colour glyphs have none), made on first use.
  const QPainterPath& Outline() const {
    if (outlined) return outline;
    outlined = true;
    for (const TDrawnRun& run : runs) {
      if (run.glyphs.isEmpty()) continue;
      const QList<quint32> ids = run.glyphs.glyphIndexes();
      const QList<QPointF> at = run.glyphs.positions();
      for (qsizetype i = 0; i < ids.size(); ++i)
        outline.addPath(GlyphOutline(run.shaped->face, pixelSize, ids[i]).translated(at[i]));
    }
    return outline;
  }
  // The area the glyphs cover.
  QRectF Ink() const {
    QRectF ink = Outline().boundingRect();
    ForEachPicture([&](const QImage&, const QRectF& aBox, const TDrawnRun&, size_t) {
      ink = ink.isEmpty() ? aBox : ink.united(aBox);
    });
    return ink;
  }
  template <class TFn>
  void ForEachPicture(TFn aFn) const {
    for (const TDrawnRun& run : runs)
      ForEachPictureOf(run, [&](const QImage& aImage, const QRectF& aBox, size_t aGlyph) { aFn(aImage, aBox, run, aGlyph); });
  }
  // The pictures of one run's colour glyphs, where they are drawn.
  template <class TFn>
  void ForEachPictureOf(const TDrawnRun& run, TFn aFn) const {
    if (!run.shaped->face->color) return;
    double x = run.originX;
    for (size_t i = run.first; i < run.last; ++i) {
      const TShapedGlyph& g = run.shaped->glyphs[i];
      const TColorPicture& p = ColorPicture(run.shaped->face, g.glyph);
      if (!p.image.isNull()) {
        const QRectF box(p.box.x() * run.scale, p.box.y() * run.scale, p.box.width() * run.scale,
                         p.box.height() * run.scale);
        aFn(p.image, box.translated(x + g.xOffset * run.scale, -g.yOffset * run.scale), i);
      }
      x += g.advance * run.scale;
    }
  }
};

// Lays aText out at aPixelSize; glyphs whose advance lies wholly outside [aLeft, aRight] are left
// out when aClip.
std::shared_ptr<TDrawnText> LayOut(const TPaintFace& aFace, std::string_view aText, TParaDirection aDirection,
                                   int aPixelSize, bool aClip, double aLeft, double aRight) {
  auto drawn = std::make_shared<TDrawnText>();
  drawn->shaped = ShapeText(aText, aFace.shape, aDirection);
  drawn->direction = aDirection;
  drawn->text = std::string(aText);
  drawn->pixelSize = aPixelSize;
  drawn->primary = aFace.shape;
  const std::vector<TShapedRun>& runs = drawn->shaped->runs;
  double x = 0;
  for (const TShapedRun& run : runs) {
    if (!run.face || run.face->unitsPerEm <= 0) continue;
    TDrawnRun d;
    d.shaped = &run;
    d.scale = static_cast<double>(aPixelSize) / static_cast<double>(run.face->unitsPerEm);
    const QRawFont* raw = run.face->color ? nullptr : RawFont(run.face, aPixelSize);
    QList<quint32> ids;
    QList<QPointF> at;
    d.first = run.glyphs.size();
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
      const TShapedGlyph& g = run.glyphs[i];
      const double pen = x;
      x += g.advance * d.scale;
      if (aClip && (x < aLeft || pen > aRight)) continue;
      if (d.first > i) d.first = i, d.originX = pen;
      d.last = i + 1;
      if (raw) {
        ids.push_back(g.glyph);
        at.push_back(QPointF(pen + g.xOffset * d.scale, -g.yOffset * d.scale));
      }
    }
    if (d.first >= d.last) continue;
    if (raw) {
      d.glyphs.setRawFont(*raw);
      d.glyphs.setGlyphIndexes(ids);
      d.glyphs.setPositions(at);
    }
    drawn->runs.push_back(std::move(d));
  }
  drawn->width = x;
  // Runs and glyphs are drawn left to right: a PDF reader's text extraction reads the words of a
  // right-to-left run in their order from the glyphs' places (drawn in the order of the characters,
  // its raw reading mode breaks the line at every glyph).
  return drawn;
}

// Texts up to this many bytes are short: their layouts, outlines and painted pixels are kept per
// thread, since the same digits and labels are painted again at every pass.
constexpr size_t kShortText = 256;

// The layout of a short text, kept per thread: laying glyph outlines out again cost a fifth of a
// barcode's painting. Long texts (rarely repeated) are laid out each time, only as far as they
// can reach the device.
std::shared_ptr<const TDrawnText> Drawn(const TPaintFace& aFace, std::string_view aText, TParaDirection aDirection,
                                        int aPixelSize, double aLeft, double aRight) {
  if (aText.size() > kShortText) return LayOut(aFace, aText, aDirection, aPixelSize, true, aLeft, aRight);
  constexpr size_t kEntries = 256;
  thread_local std::map<std::tuple<const TPaintFace*, int, TParaDirection, std::string>, std::shared_ptr<const TDrawnText>>
      kept;
  auto key = std::make_tuple(&aFace, aPixelSize, aDirection, std::string(aText));
  auto it = kept.find(key);
  if (it != kept.end()) return it->second;
  if (kept.size() >= kEntries) kept.clear();
  return kept.emplace(std::move(key), LayOut(aFace, aText, aDirection, aPixelSize, false, 0, 0)).first->second;
}

// What a device that writes text as text is told about a run: its characters and clusters, in aOut
// (whose lists keep their memory from run to run: a long print run describes every run it draws).
void RunText(const TDrawnText& aText, const TDrawnRun& aRun, TGlyphRunText& aOut) {
  TGlyphRunText& out = aOut;
  const TShapedRun& run = *aRun.shaped;
  out.glyphs = aRun.glyphs;
  out.rtl = run.Rtl();
  out.inRtl = run.level > 0;
  out.originX = aRun.originX;
  out.faceFile = run.face->file;
  out.faceIndex = static_cast<int>(run.face->index);
  // The characters of the glyphs drawn: from the first of their clusters to the next cluster of
  // the run after the last (the run's end).
  uint32_t low = run.end, high = run.begin;
  for (size_t i = aRun.first; i < aRun.last; ++i) {
    low = std::min(low, run.glyphs[i].cluster);
    high = std::max(high, run.glyphs[i].cluster);
  }
  uint32_t end = run.end;
  for (const TShapedGlyph& g : run.glyphs)
    if (g.cluster > high) end = std::min(end, g.cluster);
  const std::string_view bytes = std::string_view(aText.text).substr(low, end - low);
  out.text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // UTF-16 index of each byte of the characters.
  thread_local std::vector<int> unitOf;
  unitOf.assign(bytes.size() + 1, 0);
  int units = 0;
  for (size_t b = 0; b < bytes.size(); ++b) {
    const auto c = static_cast<unsigned char>(bytes[b]);
    unitOf[b] = units;
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  unitOf[bytes.size()] = units;
  out.clusters.clear();
  out.advances.clear();
  out.offsets.clear();
  for (size_t k = aRun.first; k < aRun.last; ++k) {
    const size_t i = out.rtl ? aRun.first + aRun.last - 1 - k : k;
    const TShapedGlyph& g = run.glyphs[i];
    out.clusters.push_back(unitOf[std::min<size_t>(g.cluster - low, bytes.size())]);
    out.advances.push_back(g.advance * aRun.scale);
    out.offsets.push_back(QPointF(g.xOffset * aRun.scale, -g.yOffset * aRun.scale));
  }
}

// What the picture of glyph aGlyph of a colour run stands for: the characters of its cluster and of
// the glyphs without a picture that follow it (blanks between emoji), and the pen's way over them;
// nothing for a further picture of the same cluster.
TGlyphPicture PictureText(const TDrawnText& aText, const TDrawnRun& aRun, size_t aGlyph) {
  TGlyphPicture out;
  out.em = aText.pixelSize;
  const TShapedRun& run = *aRun.shaped;
  // (A flag's letters are left-to-right characters: in right-to-left text its run is at level 2.)
  out.rtl = run.level > 0;
  const std::vector<TShapedGlyph>& glyphs = run.glyphs;
  const uint32_t cluster = glyphs[aGlyph].cluster;
  double pen = aRun.originX;
  for (size_t i = aRun.first; i < aGlyph; ++i) {
    // A glyph of the cluster without a picture (a mark the face lacks) leaves the text to it.
    if (glyphs[i].cluster == cluster && !ColorPicture(run.face, glyphs[i].glyph).image.isNull()) return out;
    pen += glyphs[i].advance * aRun.scale;
  }
  // The glyphs it stands for, in the order of the characters.
  const std::ptrdiff_t step = run.Rtl() ? -1 : 1;
  const auto first = static_cast<std::ptrdiff_t>(aRun.first), last = static_cast<std::ptrdiff_t>(aRun.last);
  uint32_t low = cluster, high = cluster;
  double left = pen, right = pen + glyphs[aGlyph].advance * aRun.scale;
  for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(aGlyph) + step; j >= first && j < last; j += step) {
    const TShapedGlyph& g = glyphs[static_cast<size_t>(j)];
    if (g.cluster != cluster && !ColorPicture(run.face, g.glyph).image.isNull()) break;
    low = std::min(low, g.cluster);
    high = std::max(high, g.cluster);
    if (step > 0)
      right += g.advance * aRun.scale;
    else
      left -= g.advance * aRun.scale;
  }
  uint32_t end = run.end;
  for (const TShapedGlyph& g : glyphs)
    if (g.cluster > high) end = std::min(end, g.cluster);
  if (low >= end || end > aText.text.size()) return out;
  out.text = QString::fromUtf8(aText.text.data() + low, static_cast<qsizetype>(end - low));
  out.left = left;
  out.right = right;
  out.width = aText.width;
  return out;
}

// One text as PaintText draws it, in the coordinates of its pixel size (the em scale applied).
struct TGlyphRun {
  std::shared_ptr<const TDrawnText> text;
  QColor color;
  double stroke = 0;    // width of the glyph outline in the text's coordinates; 0 for none
  bool underline = false, strikeout = false;
};

// Underline and strike-out across the whole text (of however many runs), placed by the primary
// face as Qt places them for text in one font.
void DrawDecorations(QPainter& aPainter, const TGlyphRun& aRun) {
  const QRawFont* raw = RawFont(aRun.text->primary, aRun.text->pixelSize);
  if (!raw) return;
  QPen pen(aRun.color);
  pen.setWidthF(raw->lineThickness());
  pen.setCapStyle(Qt::FlatCap);
  aPainter.setPen(pen);
  const double x0 = 0, x1 = std::floor(aRun.text->width);
  if (aRun.underline) {
    const double offset = raw->underlinePosition();
    double y = std::ceil(offset) + 0.5;
    if (offset <= raw->descent()) y = std::min(y, raw->descent() - 0.5);
    aPainter.drawLine(QLineF(x0, y, x1, y));
  }
  if (aRun.strikeout) {
    const double y = -raw->ascent() / 3;
    aPainter.drawLine(QLineF(x0, y, x1, y));
  }
}

// Fills the glyphs anti-aliased (colour glyphs as their pictures), then strokes their outline when
// asked.
void DrawRun(QPainter& aPainter, const TGlyphRun& aRun) {
  aPainter.setRenderHint(QPainter::Antialiasing, true);
  aPainter.setRenderHint(QPainter::TextAntialiasing, true);
  aPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  aPainter.setPen(aRun.color);
  aPainter.setBrush(Qt::NoBrush);
  const TDrawnText& text = *aRun.text;
  auto* device = dynamic_cast<TGlyphRunDevice*>(aPainter.device());
  if (device && !device->TextWanted()) device = nullptr;
  // Run by run in visual order, each run's colour glyphs right after it, so that a device that
  // writes text as text holds the text in the order it is drawn. (Qt's glyph cache cannot draw
  // colour glyphs under every transform: their pictures are drawn.)
  for (const TDrawnRun& run : text.runs) {
    if (!run.glyphs.isEmpty()) {
      if (device) {
        // (One description per thread, its lists kept from run to run.)
        thread_local TGlyphRunText described;
        RunText(text, run, described);
        described.device = aPainter.combinedTransform();
        device->NextGlyphRun(&described);
        aPainter.drawGlyphRun(QPointF(0, 0), run.glyphs);
        device->NextGlyphRun(nullptr);
        // (Nothing of the run, its font among it, is held past its drawing: an empty run takes its
        // place, one per thread, so that none is made for every run.)
        thread_local const QGlyphRun kNoGlyphs;
        described.glyphs = kNoGlyphs;
        described.text = QString();
      } else {
        aPainter.drawGlyphRun(QPointF(0, 0), run.glyphs);
      }
    }
    text.ForEachPictureOf(run, [&](const QImage& aImage, const QRectF& aBox, size_t aGlyph) {
      if (!device) {
        aPainter.drawImage(aBox, aImage);
        return;
      }
      // A copy: looking the blanks' pictures up may drop the kept ones.
      const QImage image = aImage;
      TGlyphPicture described = PictureText(text, run, aGlyph);
      described.pixels = image.size();
      described.box = aBox;
      described.device = aPainter.combinedTransform();
      device->NextPicture(&described);
      aPainter.drawImage(aBox, image);
      device->NextPicture(nullptr);
    });
  }
  if (aRun.underline || aRun.strikeout) DrawDecorations(aPainter, aRun);
  if (aRun.stroke > 0) {
    QPen pen(aRun.color);
    pen.setWidthF(aRun.stroke);
    pen.setJoinStyle(Qt::MiterJoin);
    aPainter.strokePath(text.Outline(), pen);
  }
}

// What decides the pixels of a short text painted into an image: the face and its size, the text,
// colour, outline and decorations, and the device transform up to a whole-pixel move. (The runs,
// their faces and glyphs follow from the face and the text.)
struct TLayerKey {
  const TPaintFace* face = nullptr;
  double em = 0, stroke = 0;
  bool underline = false, strikeout = false;
  QRgb color = 0;
  double m11 = 0, m12 = 0, m21 = 0, m22 = 0, fx = 0, fy = 0;
  std::string text;
  TParaDirection direction = TParaDirection::pdAuto;
  auto Tie() const {
    return std::tie(face, em, stroke, underline, strikeout, color, m11, m12, m21, m22, fx, fy, text, direction);
  }
  bool operator<(const TLayerKey& o) const { return Tie() < o.Tie(); }
};

struct TLayer {
  QImage image;   // premultiplied glyph pixels on transparency
  QPoint origin;  // its top-left corner relative to the transform's whole-pixel move
};

// A short text painted into an image is drawn once into a transparent layer at the same device
// transform (less its whole-pixel move) and the layer is blended at each later pass: glyph
// filling and outline stroking, most of a text's painting, are done once. Source-over blending
// of the layer gives the pixels of drawing fill and outline one after the other (up to 8-bit
// rounding), so only that blend is taken this way, at full opacity, into the 32-bit formats. False
// when the text is not painted this way; the caller draws it directly.
bool PaintThroughLayer(QPainter& aPainter, const TPaintFace& aFace, double aEmPixels, const TGlyphRun& aRun) {
  constexpr qint64 kLargestLayer = 256 * 1024;     // pixels of one layer
  constexpr qint64 kLayerPixels = 4 * 1024 * 1024;  // pixels kept per thread
  constexpr double kFarthest = 1 << 24;           // device coordinates blended without loss
  if (aRun.text->text.size() > kShortText) return false;
  const QPaintEngine* engine = aPainter.paintEngine();
  const QPaintDevice* dev = aPainter.device();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster || dev == nullptr ||
      dev->devType() != QInternal::Image || dev->devicePixelRatio() != 1)
    return false;
  const QImage::Format format = static_cast<const QImage*>(dev)->format();
  if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
      format != QImage::Format_RGB32)
    return false;
  if (aPainter.compositionMode() != QPainter::CompositionMode_SourceOver || aPainter.opacity() != 1) return false;
  const QTransform t = aPainter.combinedTransform();
  // Only finite keys order the kept layers.
  if (t.type() == QTransform::TxProject || !(std::abs(t.dx()) < kFarthest) || !(std::abs(t.dy()) < kFarthest) ||
      !std::isfinite(t.m11() + t.m12() + t.m21() + t.m22()))
    return false;
  const double ix = std::floor(t.dx()), iy = std::floor(t.dy());
  TLayerKey key{&aFace,    aEmPixels, aRun.stroke, aRun.underline, aRun.strikeout,
                aRun.color.rgba(), t.m11(), t.m12(), t.m21(), t.m22(), t.dx() - ix, t.dy() - iy, aRun.text->text,
                aRun.text->direction};

  thread_local std::map<TLayerKey, TLayer> layers;
  thread_local qint64 keptPixels = 0;
  auto it = layers.find(key);
  if (it == layers.end()) {
    const QTransform local(key.m11, key.m12, key.m21, key.m22, key.fx, key.fy);
    const QRectF ink = aRun.text->Ink();
    if (ink.isEmpty()) return false;
    // Room for a mitred outline and for glyph pixels and decorations beyond the outline's box.
    const double grow = 2 * aRun.stroke + 0.1 * aRun.text->pixelSize;
    const QRectF box = local.mapRect(ink.adjusted(-grow, -grow, grow, grow)).adjusted(-2, -2, 2, 2);
    if (!(box.width() * box.height() <= static_cast<double>(kLargestLayer))) return false;
    const QRect pixels(QPoint(static_cast<int>(std::floor(box.left())), static_cast<int>(std::floor(box.top()))),
                       QPoint(static_cast<int>(std::ceil(box.right())), static_cast<int>(std::ceil(box.bottom()))));
    TLayer layer{QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied), pixels.topLeft()};
    if (layer.image.isNull()) return false;
    layer.image.fill(Qt::transparent);
    {
      QPainter p(&layer.image);
      p.setTransform(local * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
      DrawRun(p, aRun);
    }
    const qint64 size = static_cast<qint64>(pixels.width()) * pixels.height();
    if (keptPixels + size > kLayerPixels) layers.clear(), keptPixels = 0;
    keptPixels += size;
    it = layers.emplace(std::move(key), std::move(layer)).first;
  }
  // The caller restores the transform.
  aPainter.resetTransform();
  aPainter.drawImage(QPointF(ix + it->second.origin.x(), iy + it->second.origin.y()), it->second.image);
  return true;
}

}  // namespace

const TPaintFace& PaintFace(std::string_view aFamily, bool aBold, bool aItalic) {
  // Faces are kept by what they are made of (the shaping face, else the file fontconfig named)
  // for the life of the thread, since callers keep references to them; the requests that lead to
  // them are bounded, as any number of family names may come.
  thread_local std::map<std::pair<const TShapeFace*, std::string>, std::unique_ptr<TPaintFace>> faces;
  thread_local std::map<std::tuple<std::string, bool, bool>, const TPaintFace*> requests;
  auto request = std::make_tuple(std::string(aFamily), aBold, aItalic);
  auto known = requests.find(request);
  if (known != requests.end()) return *known->second;
  TPaintFace made = MakeFace(aFamily, aBold, aItalic);
  auto key = std::make_pair(made.shape, made.shape ? std::string() : made.file);
  auto it = faces.find(key);
  if (it == faces.end()) it = faces.emplace(std::move(key), std::make_unique<TPaintFace>(std::move(made))).first;
  if (requests.size() >= kFaceRequestsKept) requests.clear();
  requests.emplace(std::move(request), it->second.get());
  return *it->second;
}

bool FaceValid(const TPaintFace& aFace) { return aFace.valid; }
const std::string& FaceFile(const TPaintFace& aFace) { return aFace.file; }
const TShapeFace* FaceShape(const TPaintFace& aFace) { return aFace.valid ? aFace.shape : nullptr; }
double FaceAscent(const TPaintFace& aFace) { return aFace.ascent; }

double PaintTextWidth(const TPaintFace& aFace, std::string_view aText, double aEmPixels, TParaDirection aDirection) {
  if (!aFace.valid || !std::isfinite(aEmPixels) || aText.empty()) return 0;
  return static_cast<double>(ShapeText(aText, aFace.shape, aDirection)->Ems()) * aEmPixels;
}

double PaintCharAdvance(const TPaintFace& aFace, char32_t aChar, double aEmPixels) {
  if (!aFace.valid || !std::isfinite(aEmPixels) || aEmPixels <= 0) return 0;
  std::string text;
  AppendUtf8(text, aChar);
  return PaintTextWidth(aFace, text, aEmPixels);
}

void PaintText(QPainter& aPainter, const TPaintFace& aFace, std::string_view aText, double aEmPixels,
               TAlphaColor aColor, double aOutline, bool aUnderline, bool aStrikeout, TParaDirection aDirection) {
  if (!aFace.valid || aText.empty() || !std::isfinite(aEmPixels) || aEmPixels <= 0) return;
  // A whole-pixel character height (printed text) is drawn at that pixel size; any other at the
  // face's units-per-em size under a painter scale, since font sizes are rounded to whole pixels.
  int pixelSize = aFace.unitsPerEm;
  double scale = aEmPixels / aFace.unitsPerEm;
  if (aEmPixels == std::floor(aEmPixels) && aEmPixels <= kLargestPixelSize) {
    pixelSize = static_cast<int>(aEmPixels);
    scale = 1;
  }
  if (!std::isfinite(scale) || scale <= 0) return;
  aPainter.save();
  if (scale != 1) aPainter.scale(scale, scale);
  // The device in the text's own coordinates, so that glyphs beyond it are skipped.
  const QPaintDevice* dev = aPainter.device();
  const QRectF visible =
      aPainter.worldTransform().inverted().mapRect(QRectF(0, 0, dev ? dev->width() : 0, dev ? dev->height() : 0));
  const double margin = 2.0 * pixelSize;
  if (visible.bottom() + margin >= -margin && visible.top() - margin <= margin) {
    std::shared_ptr<const TDrawnText> drawn =
        Drawn(aFace, aText, aDirection, pixelSize, visible.left() - margin, visible.right() + margin);
    // An outline of a pixel around glyphs drawn at a vanishing size would be infinitely wide in
    // the glyphs' own units: such glyphs are filled only.
    const double stroke = aOutline > 0 && std::isfinite(aOutline / scale) ? aOutline / scale : 0;
    if (!drawn->runs.empty()) {
      const TGlyphRun run{std::move(drawn), QColor::fromRgba(aColor), stroke, aUnderline, aStrikeout};
      if (!PaintThroughLayer(aPainter, aFace, aEmPixels, run)) DrawRun(aPainter, run);
    }
  }
  aPainter.restore();
}

}  // namespace pnd
