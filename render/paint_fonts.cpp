#include "render/paint_fonts.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTransform>

#include "render/font_match.h"

namespace pnd {

struct TPaintFace {
  bool valid = false;
  std::string file;
  QFont font;         // at the units-per-em pixel size
  int unitsPerEm = 0;
  double ascent = 0;  // usWinAscent / unitsPerEm
};

namespace {

// Above this a pixel size is drawn under a painter scale like a fractional one.
constexpr double kLargestPixelSize = 4096;

// The families a face file brings, registered with the font database once per process.
QStringList RegisteredFamilies(const std::string& aFile) {
  static std::mutex mutex;
  static std::map<std::string, QStringList> registered;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = registered.find(aFile);
  if (it != registered.end()) return it->second;
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(aFile));
  QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
  registered.emplace(aFile, families);
  return families;
}

int BigEndian16(const QByteArray& aTable, int aOffset) {
  if (aTable.size() < aOffset + 2) return 0;
  return (static_cast<uint8_t>(aTable[aOffset]) << 8) | static_cast<uint8_t>(aTable[aOffset + 1]);
}

TPaintFace MakeFace(std::string_view aFamily, bool aBold, bool aItalic) {
  TPaintFace face;
  const TFontFile file = MatchFontFile(aFamily, aBold, aItalic);
  face.file = file.path;
  if (file.path.empty()) return face;
  const QRawFont raw(QString::fromStdString(file.path), 16);
  const QStringList families = RegisteredFamilies(file.path);
  if (!raw.isValid() || families.isEmpty() || raw.unitsPerEm() <= 0) return face;
  face.unitsPerEm = static_cast<int>(raw.unitsPerEm());
  const QByteArray os2 = raw.fontTable("OS/2");
  const int winAscent = BigEndian16(os2, 74);
  face.ascent = winAscent > 0 ? static_cast<double>(winAscent) / face.unitsPerEm : raw.ascent() / 16.0;
  face.font = QFont(families.first());
  face.font.setStyleName(raw.styleName());
  face.font.setWeight(raw.weight() >= QFont::DemiBold ? QFont::Bold : QFont::Normal);
  face.font.setStyle(raw.style() == QFont::StyleNormal ? QFont::StyleNormal : QFont::StyleItalic);
  face.font.setPixelSize(face.unitsPerEm);
  face.font.setKerning(false);
  face.font.setHintingPreference(QFont::PreferNoHinting);
  face.font.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::PreferNoShaping | QFont::NoFontMerging));
  face.valid = true;
  return face;
}

// The part of aText that can reach the device: glyph runs of millions of characters far beyond
// the page are neither shaped nor drawn. aLeft and aRight are the visible span in em units.
QString VisiblePart(const QFont& aFont, const QString& aText, double aLeft, double aRight, double& aStart) {
  aStart = 0;
  if (aText.size() < 256) return aText;
  const QFontMetricsF fm(aFont);
  qsizetype first = -1, last = aText.size();
  double x = 0;
  for (qsizetype i = 0; i < aText.size(); ++i) {
    const double w = fm.horizontalAdvance(aText.at(i));
    if (first < 0 && x + w >= aLeft) {
      first = i;
      aStart = x;
    }
    x += w;
    if (x > aRight) {
      last = i + 1;
      break;
    }
  }
  if (first < 0) return QString();
  // Keep surrogate pairs whole.
  if (first > 0 && aText.at(first).isLowSurrogate()) --first, aStart -= fm.horizontalAdvance(aText.at(first));
  if (last < aText.size() && aText.at(last - 1).isHighSurrogate()) ++last;
  return aText.mid(first, last - first);
}

// Texts up to this many UTF-16 units are short: their outlines, widths and painted pixels are kept
// per thread, since the same digits and labels are painted again at every pass.
constexpr qsizetype kShortText = 256;

// The outline of a short text in its font, kept per thread: laying glyph outlines out again cost a
// fifth of a barcode's painting. Long texts (rarely repeated) are laid out each time.
const QPainterPath& TextOutline(const QFont& aFont, const QString& aText, double aStart, QPainterPath& aScratch) {
  constexpr size_t kEntries = 256;
  if (aText.size() > kShortText || aStart != 0) {
    aScratch.addText(QPointF(aStart, 0), aFont, aText);
    return aScratch;
  }
  thread_local std::map<std::pair<QString, QString>, QPainterPath> outlines;
  auto key = std::make_pair(aFont.key(), aText);
  auto it = outlines.find(key);
  if (it != outlines.end()) return it->second;
  if (outlines.size() >= kEntries) outlines.clear();
  QPainterPath path;
  path.addText(QPointF(0, 0), aFont, aText);
  return outlines.emplace(std::move(key), std::move(path)).first->second;
}

// One text as PaintText draws it, in the coordinates of its font (the em scale applied).
struct TGlyphRun {
  QFont font;
  QString text;
  double start = 0;     // x of the first character
  QColor color;
  double stroke = 0;    // width of the glyph outline in the font's coordinates; 0 for none
};

// Fills the glyphs anti-aliased, then strokes their outline when asked.
void DrawRun(QPainter& aPainter, const TGlyphRun& aRun) {
  aPainter.setRenderHint(QPainter::Antialiasing, true);
  aPainter.setRenderHint(QPainter::TextAntialiasing, true);
  aPainter.setFont(aRun.font);
  aPainter.setPen(aRun.color);
  aPainter.setBrush(Qt::NoBrush);
  aPainter.drawText(QPointF(aRun.start, 0), aRun.text);
  if (aRun.stroke > 0) {
    QPainterPath scratch;
    const QPainterPath& outline = TextOutline(aRun.font, aRun.text, aRun.start, scratch);
    QPen pen(aRun.color);
    pen.setWidthF(aRun.stroke);
    pen.setJoinStyle(Qt::MiterJoin);
    aPainter.strokePath(outline, pen);
  }
}

// What decides the pixels of a short text painted into an image: the face and its size, the text,
// colour, outline and decorations, and the device transform up to a whole-pixel move.
struct TLayerKey {
  const TPaintFace* face = nullptr;
  double em = 0, stroke = 0;
  bool underline = false, strikeout = false;
  QRgb color = 0;
  double m11 = 0, m12 = 0, m21 = 0, m22 = 0, fx = 0, fy = 0;
  QString text;
  auto Tie() const {
    return std::tie(face, em, stroke, underline, strikeout, color, m11, m12, m21, m22, fx, fy, text);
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
  if (aRun.start != 0 || aRun.text.size() > kShortText) return false;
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
  TLayerKey key{&aFace,    aEmPixels, aRun.stroke, aRun.font.underline(), aRun.font.strikeOut(),
                aRun.color.rgba(), t.m11(), t.m12(), t.m21(), t.m22(), t.dx() - ix, t.dy() - iy, aRun.text};

  thread_local std::map<TLayerKey, TLayer> layers;
  thread_local qint64 keptPixels = 0;
  auto it = layers.find(key);
  if (it == layers.end()) {
    const QTransform local(key.m11, key.m12, key.m21, key.m22, key.fx, key.fy);
    QPainterPath scratch;
    const QRectF ink = TextOutline(aRun.font, aRun.text, 0, scratch).boundingRect();
    if (ink.isEmpty()) return false;
    // Room for a mitred outline and for glyph pixels and decorations beyond the outline's box.
    const double grow = 2 * aRun.stroke + 0.1 * aRun.font.pixelSize();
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
  thread_local std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<TPaintFace>> faces;
  auto key = std::make_tuple(std::string(aFamily), aBold, aItalic);
  auto it = faces.find(key);
  if (it == faces.end())
    it = faces.emplace(std::move(key), std::make_unique<TPaintFace>(MakeFace(aFamily, aBold, aItalic))).first;
  return *it->second;
}

bool FaceValid(const TPaintFace& aFace) { return aFace.valid; }
const std::string& FaceFile(const TPaintFace& aFace) { return aFace.file; }
double FaceAscent(const TPaintFace& aFace) { return aFace.ascent; }

double PaintTextWidth(const TPaintFace& aFace, std::string_view aText, double aEmPixels) {
  if (!aFace.valid || !std::isfinite(aEmPixels)) return 0;
  const QString text = QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size()));
  if (text.size() > kShortText) return QFontMetricsF(aFace.font).horizontalAdvance(text) * aEmPixels / aFace.unitsPerEm;
  // Measuring lays the text out again; the widths of short texts, measured at every pass, are kept.
  constexpr size_t kEntries = 1024;
  thread_local std::map<std::pair<const TPaintFace*, QString>, double> widths;
  auto key = std::make_pair(&aFace, text);
  auto it = widths.find(key);
  if (it == widths.end()) {
    if (widths.size() >= kEntries) widths.clear();
    it = widths.emplace(std::move(key), QFontMetricsF(aFace.font).horizontalAdvance(text)).first;
  }
  return it->second * aEmPixels / aFace.unitsPerEm;
}

double PaintCharAdvance(const TPaintFace& aFace, char32_t aChar, double aEmPixels) {
  if (!aFace.valid || !std::isfinite(aEmPixels) || aEmPixels <= 0) return 0;
  const QString text = QString::fromUcs4(&aChar, 1);
  if (aEmPixels == std::floor(aEmPixels) && aEmPixels <= kLargestPixelSize) {
    QFont font = aFace.font;
    font.setPixelSize(static_cast<int>(aEmPixels));
    return QFontMetricsF(font).horizontalAdvance(text);
  }
  return QFontMetricsF(aFace.font).horizontalAdvance(text) * aEmPixels / aFace.unitsPerEm;
}

void PaintText(QPainter& aPainter, const TPaintFace& aFace, std::string_view aText, double aEmPixels,
               TAlphaColor aColor, double aOutline, bool aUnderline, bool aStrikeout) {
  if (!aFace.valid || aText.empty() || !std::isfinite(aEmPixels) || aEmPixels <= 0) return;
  // A whole-pixel character height (printed text) is set as the font's pixel size; any other is
  // drawn at the face's units-per-em size under a painter scale, since font sizes are rounded to
  // whole pixels.
  QFont font = aFace.font;
  double scale = aEmPixels / aFace.unitsPerEm, unit = aFace.unitsPerEm;
  if (aEmPixels == std::floor(aEmPixels) && aEmPixels <= kLargestPixelSize) {
    font.setPixelSize(static_cast<int>(aEmPixels));
    scale = 1;
    unit = aEmPixels;
  }
  if (!std::isfinite(scale) || scale <= 0) return;
  aPainter.save();
  if (scale != 1) aPainter.scale(scale, scale);
  // The device in the text's own coordinates, so that glyphs beyond it are skipped.
  const QPaintDevice* dev = aPainter.device();
  const QRectF visible =
      aPainter.worldTransform().inverted().mapRect(QRectF(0, 0, dev ? dev->width() : 0, dev ? dev->height() : 0));
  const double margin = 2.0 * unit;
  double start = 0;
  const QString text = VisiblePart(font, QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size())),
                                   visible.left() - margin, visible.right() + margin, start);
  if (!text.isEmpty() && visible.bottom() + margin >= -margin && visible.top() - margin <= margin) {
    font.setUnderline(aUnderline);
    font.setStrikeOut(aStrikeout);
    // An outline of a pixel around glyphs drawn at a vanishing size would be infinitely wide in
    // the glyphs' own units: such glyphs are filled only.
    const double stroke = aOutline > 0 && std::isfinite(aOutline / scale) ? aOutline / scale : 0;
    const TGlyphRun run{font, text, start, QColor::fromRgba(aColor), stroke};
    if (!PaintThroughLayer(aPainter, aFace, aEmPixels, run)) DrawRun(aPainter, run);
  }
  aPainter.restore();
}

}  // namespace pnd
