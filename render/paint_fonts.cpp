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
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QStringList>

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

// The outline of a short text in its font, kept per thread: the same digits and labels are
// painted again at every pass, and laying their glyph outlines out again cost a fifth of a
// barcode's painting. Long texts (rarely repeated) are laid out each time.
const QPainterPath& TextOutline(const QFont& aFont, const QString& aText, double aStart, QPainterPath& aScratch) {
  constexpr qsizetype kLongest = 256;
  constexpr size_t kEntries = 256;
  if (aText.size() > kLongest || aStart != 0) {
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
  const QFontMetricsF fm(aFace.font);
  return fm.horizontalAdvance(QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size()))) * aEmPixels /
         aFace.unitsPerEm;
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
    aPainter.setRenderHint(QPainter::Antialiasing, true);
    aPainter.setRenderHint(QPainter::TextAntialiasing, true);
    aPainter.setFont(font);
    aPainter.setPen(QColor::fromRgba(aColor));
    aPainter.setBrush(Qt::NoBrush);
    aPainter.drawText(QPointF(start, 0), text);
    // An outline of a pixel around glyphs drawn at a vanishing size would be infinitely wide in
    // the glyphs' own units: such glyphs are filled only.
    if (aOutline > 0 && std::isfinite(aOutline / scale)) {
      QPainterPath scratch;
      const QPainterPath& outline = TextOutline(font, text, start, scratch);
      QPen pen(QColor::fromRgba(aColor));
      pen.setWidthF(aOutline / scale);
      pen.setJoinStyle(Qt::MiterJoin);
      aPainter.strokePath(outline, pen);
    }
  }
  aPainter.restore();
}

}  // namespace pnd
