#include "component/xps_writer.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QCryptographicHash>
#include <QIODevice>
#include <QImage>
#include <QImageWriter>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>

#include "component/sfnt_subset.h"
#include "component/xps_package.h"
#include "foundation/exceptions.h"
#include "foundation/svg_writers.h"
#include "render/text/font_match.h"

namespace pnd {

namespace {

// Pictures record 3780 dots per metre: readers take (3780 x 0.0254) dots per inch from a PNG and
// the whole 96 from a JPEG (which stores dots per inch), and measure an image brush's Viewbox in
// 96ths of an inch at that resolution.
constexpr int kPictureDotsPerMetre = 3780;

// Pictures shown magnified more than four times are stored with about this many pixels along
// their longer side.
constexpr int kMagnifiedSide = 512;

// The largest picture drawn in place of what has no vector form (it is cut to the page, so only a
// page beyond 8000 x 8000 pixels reaches it).
constexpr qint64 kLargestFallback = 64LL * 1024 * 1024;

void AppendPoint(std::string& aOut, const QPointF& aPoint) {
  AppendXpsNumber(aOut, aPoint.x());
  aOut += ',';
  AppendXpsNumber(aOut, aPoint.y());
}

void AppendColour(std::string& aOut, const QColor& aColour) {
  char buf[16];
  const QRgb rgba = aColour.rgba();
  if (qAlpha(rgba) == 255)
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", qRed(rgba), qGreen(rgba), qBlue(rgba));
  else
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", qAlpha(rgba), qRed(rgba), qGreen(rgba), qBlue(rgba));
  aOut += buf;
}

// The start of a Glyphs element up to its OriginX: ink, face part, em size and the pen's x.
void AppendGlyphsStart(std::string& aOut, const QColor& aInk, const std::string& aPart, double aEm, double aX) {
  aOut += "<Glyphs Fill=\"";
  AppendColour(aOut, aInk);
  aOut += "\" FontUri=\"" + aPart + "\" FontRenderingEmSize=\"";
  AppendXpsNumber(aOut, aEm);
  aOut += "\" OriginX=\"";
  AppendXpsNumber(aOut, aX);
}

void AppendMatrix(std::string& aOut, const QTransform& t) {
  const double v[6] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) aOut += ',';
    AppendXpsNumber(aOut, v[i]);
  }
}

// An element's transform and opacity where they are not the defaults.
void AppendPlacement(std::string& aOut, const QTransform& aTransform, double aOpacity) {
  if (!aTransform.isIdentity()) {
    aOut += " RenderTransform=\"";
    AppendMatrix(aOut, aTransform);
    aOut += '"';
  }
  if (aOpacity < 1) {
    aOut += " Opacity=\"";
    AppendXpsNumber(aOut, std::max(aOpacity, 0.0));
    aOut += '"';
  }
}

// Path geometry in the abbreviated syntax; a subpath that ends where it began is closed, as Qt's
// stroker joins it there. aFillRule writes the fill rule first.
void AppendPathData(std::string& aOut, const QPainterPath& aPath, bool aFillRule) {
  if (aFillRule) aOut += aPath.fillRule() == Qt::WindingFill ? "F1 " : "F0 ";
  QPointF start, last;
  int points = 0;
  auto close = [&] {
    if (points > 1 && last == start) aOut += " Z";
  };
  const int n = aPath.elementCount();
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = aPath.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        close();
        if (i > 0) aOut += ' ';
        aOut += "M ";
        start = last = e;
        points = 1;
        AppendPoint(aOut, e);
        break;
      case QPainterPath::LineToElement:
        aOut += " L ";
        AppendPoint(aOut, e);
        last = e;
        ++points;
        break;
      case QPainterPath::CurveToElement:
        if (i + 2 >= n) return;
        aOut += " C ";
        AppendPoint(aOut, e);
        aOut += ' ';
        AppendPoint(aOut, aPath.elementAt(i + 1));
        aOut += ' ';
        AppendPoint(aOut, aPath.elementAt(i + 2));
        last = aPath.elementAt(i + 2);
        ++points;
        i += 2;
        break;
      default:
        break;
    }
  }
  close();
}

const char* CapName(Qt::PenCapStyle c) {
  switch (c) {
    case Qt::SquareCap: return "Square";
    case Qt::RoundCap: return "Round";
    default: return "Flat";
  }
}

// The stroke attributes of a pen whose brush is one colour; aWidth is the stroke's thickness in
// the element's coordinates.
void AppendStroke(std::string& aOut, const QPen& aPen, double aWidth) {
  aOut += " Stroke=\"";
  AppendColour(aOut, aPen.color());
  aOut += "\" StrokeThickness=\"";
  AppendXpsNumber(aOut, aWidth);
  aOut += '"';
  const char* cap = CapName(aPen.capStyle());
  if (aPen.capStyle() != Qt::FlatCap)
    aOut += std::string(" StrokeStartLineCap=\"") + cap + "\" StrokeEndLineCap=\"" + cap + "\"";
  switch (aPen.joinStyle()) {
    case Qt::BevelJoin: aOut += " StrokeLineJoin=\"Bevel\""; break;
    case Qt::RoundJoin: aOut += " StrokeLineJoin=\"Round\""; break;
    default:
      aOut += " StrokeMiterLimit=\"";
      AppendXpsNumber(aOut, std::max(1.0, aPen.miterLimit()));
      aOut += '"';
      break;
  }
  if (aPen.style() != Qt::SolidLine) {
    const QList<qreal> pattern = aPen.dashPattern();
    if (!pattern.isEmpty()) {
      aOut += " StrokeDashArray=\"";
      for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (i > 0) aOut += ' ';
        AppendXpsNumber(aOut, std::max<qreal>(pattern[i], 0));
      }
      aOut += '"';
      if (aPen.dashOffset() != 0) {
        aOut += " StrokeDashOffset=\"";
        AppendXpsNumber(aOut, aPen.dashOffset());
        aOut += '"';
      }
      if (aPen.capStyle() != Qt::FlatCap) aOut += std::string(" StrokeDashCap=\"") + cap + "\"";
    }
  }
}

std::string Utf8(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// A GUID spelled from the first 16 bytes of a digest.
std::string GuidOf(const QByteArray& aDigest) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    const auto b = static_cast<uint8_t>(aDigest.at(i));
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// C0 controls other than tab, line feed and carriage return: XML has no form for them at all.
bool Unwritable(QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

// Whether a text can be written as glyphs: characters that XML holds (with aControls, also the
// controls it does not hold, which the writer leaves out), each a code point. (XMLAttributeEscape
// writes U+FFFE and U+FFFF as U+FFFD, one unit for one, so the cluster map still fits.)
bool PlainText(const QString& aText, bool aControls) {
  for (qsizetype i = 0; i < aText.size(); ++i) {
    const QChar c = aText.at(i);
    if (!aControls && Unwritable(c)) return false;
    if (c.isHighSurrogate()) {
      if (i + 1 >= aText.size() || !aText.at(i + 1).isLowSurrogate()) return false;
      ++i;
    } else if (c.isLowSurrogate()) {
      return false;
    }
  }
  return true;
}

}  // namespace

class TXpsPaintEngine : public QPaintEngine {
 public:
  TXpsPaintEngine(double aWidth, double aHeight, int aDpi)
      : QPaintEngine(PaintEngineFeatures(AllFeatures) & ~PaintEngineFeatures(PorterDuff)),
        fWidth(aWidth),
        fHeight(aHeight),
        fDpi(aDpi) {}

  bool begin(QPaintDevice*) override {
    StartPage();
    return true;
  }
  bool end() override {
    EndPage();
    return true;
  }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& aState) override;
  void drawPath(const QPainterPath& aPath) override { DrawShape(aPath, true, true); }
  void drawPolygon(const QPointF* aPoints, int aCount, PolygonDrawMode aMode) override;
  void drawPixmap(const QRectF& aRect, const QPixmap& aPixmap, const QRectF& aSource) override {
    drawImage(aRect, aPixmap.toImage(), aSource, Qt::AutoColor);
  }
  void drawImage(const QRectF& aRect, const QImage& aImage, const QRectF& aSource,
                 Qt::ImageConversionFlags aFlags) override;
  void drawTextItem(const QPointF& aPoint, const QTextItem& aItem) override;

  void NewPage() {
    EndPage();
    StartPage();
  }
  void SetNextRun(const TGlyphRunText* aRun) { fNextRun = aRun; }
  std::string Package();

 private:
  struct TFont {
    QRawFont raw;
    std::string part;  // "/Resources/Fonts/<GUID>.odttf"
    std::string name;
    std::set<uint32_t> glyphs;
    std::set<char32_t> chars;  // the characters drawn with the face
  };
  struct TPicture {
    std::string part;
    double unit = 1;  // 96ths of an inch per pixel as readers measure the stored picture
  };

  void StartPage();
  void EndPage();
  void UseResource(const std::string& aPart);
  // Opens the canvas of the current clip; false when the clip leaves nothing to draw.
  bool EnterClip();
  void DrawShape(const QPainterPath& aPath, bool aFill, bool aStroke);
  // Draws into a picture at the device's resolution over aBounds (device pixels), cut to the page
  // and the clip, and places it there.
  void DrawAsPicture(const QRectF& aBounds, const std::function<void(QPainter&)>& aDraw);
  void PlacePicture(const QRectF& aRect, const QImage& aImage, const QRectF& aSource, const QTransform& aTransform,
                    double aOpacity);
  const TPicture& Picture(const QImage& aImage);
  TFont* FontOf(const QFont& aFont, QRawFont& aRaw);
  TFont* FontOfRaw(const QRawFont& aRaw);
  TFont* FontEntry(const QRawFont& aRaw);
  // Writes a shaped run as one Glyphs element.
  void DrawShapedRun(const TGlyphRunText& aRun);
  void Fail(const std::string& aText) {
    if (fError.empty()) fError = aText;
  }

  double fWidth, fHeight;
  int fDpi;
  // Painter state.
  QPen fPen;
  QBrush fBrush;
  QTransform fMatrix;
  double fOpacity = 1;
  QPainter::RenderHints fHints;
  bool fClipEnabled = false, fHasClip = false;
  QPainterPath fClip;  // device pixels
  int fClipVersion = 0;
  // The page being painted.
  bool fPageOpen = false;
  std::string fContent;
  std::vector<std::string> fPageResources;
  int fCanvasVersion = -1;
  bool fCanvasOpen = false;
  std::vector<TXpsPage> fPages;
  // Resources of the package.
  std::map<QString, std::pair<QRawFont, TFont*>> fFontsByKey;
  std::vector<std::pair<QRawFont, TFont*>> fFontsByRaw;
  const TGlyphRunText* fNextRun = nullptr;
  std::map<QByteArray, std::unique_ptr<TFont>> fFonts;
  std::vector<TFont*> fFontOrder;
  std::map<QByteArray, TPicture> fPictures;
  std::vector<TXpsResource> fResources;
  std::string fError;
};

void TXpsPaintEngine::StartPage() {
  if (fPageOpen) return;
  fPageOpen = true;
  fContent = "<Canvas RenderTransform=\"";
  const double unit = 96.0 / fDpi;
  AppendMatrix(fContent, QTransform::fromScale(unit, unit));
  fContent += "\">";
  fPageResources.clear();
  fCanvasVersion = -1;
  fCanvasOpen = false;
}

void TXpsPaintEngine::EndPage() {
  if (!fPageOpen) return;
  fPageOpen = false;
  if (fCanvasOpen) fContent += "</Canvas>";
  fCanvasOpen = false;
  fContent += "</Canvas>";
  TXpsPage page;
  page.width = fWidth * 96 / fDpi;
  page.height = fHeight * 96 / fDpi;
  page.content = std::move(fContent);
  page.resources = std::move(fPageResources);
  fPages.push_back(std::move(page));
  fContent.clear();
  fPageResources.clear();
}

void TXpsPaintEngine::UseResource(const std::string& aPart) {
  if (std::find(fPageResources.begin(), fPageResources.end(), aPart) == fPageResources.end())
    fPageResources.push_back(aPart);
}

void TXpsPaintEngine::updateState(const QPaintEngineState& aState) {
  const DirtyFlags flags = aState.state();
  if (flags & DirtyPen) fPen = aState.pen();
  if (flags & DirtyBrush) fBrush = aState.brush();
  if (flags & DirtyTransform) fMatrix = aState.transform();
  if (flags & DirtyOpacity) fOpacity = aState.opacity();
  if (flags & DirtyHints) fHints = aState.renderHints();
  if (flags & DirtyClipEnabled) {
    fClipEnabled = aState.isClipEnabled();
    ++fClipVersion;
  }
  if (flags & (DirtyClipPath | DirtyClipRegion)) {
    QPainterPath piece;
    if (flags & DirtyClipPath) {
      piece = aState.clipPath();
    } else {
      piece.addRegion(aState.clipRegion());
    }
    piece = aState.transform().map(piece);
    switch (aState.clipOperation()) {
      case Qt::NoClip:
        fHasClip = false;
        fClip = QPainterPath();
        break;
      case Qt::ReplaceClip:
        fHasClip = true;
        fClip = piece;
        break;
      case Qt::IntersectClip:
        fClip = fHasClip ? fClip.intersected(piece) : piece;
        fHasClip = true;
        break;
    }
    fClipEnabled = fClipEnabled || aState.clipOperation() != Qt::NoClip;
    ++fClipVersion;
  }
}

bool TXpsPaintEngine::EnterClip() {
  if (!fPageOpen) return false;
  const bool clipped = fClipEnabled && fHasClip;
  if (clipped && fClip.isEmpty()) return false;
  if (fCanvasVersion == fClipVersion) return true;
  if (fCanvasOpen) fContent += "</Canvas>";
  fCanvasOpen = clipped;
  fCanvasVersion = fClipVersion;
  if (clipped) {
    fContent += "<Canvas Clip=\"";
    AppendPathData(fContent, fClip, true);
    fContent += "\">";
  }
  return true;
}

void TXpsPaintEngine::drawPolygon(const QPointF* aPoints, int aCount, PolygonDrawMode aMode) {
  if (aCount <= 0) return;
  QPainterPath path;
  path.setFillRule(aMode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
  path.moveTo(aPoints[0]);
  for (int i = 1; i < aCount; ++i) path.lineTo(aPoints[i]);
  if (aMode != PolylineMode) path.closeSubpath();
  DrawShape(path, aMode != PolylineMode, true);
}

void TXpsPaintEngine::DrawShape(const QPainterPath& aPath, bool aFill, bool aStroke) {
  bool fill = aFill && fBrush.style() != Qt::NoBrush && !(fBrush.style() == Qt::SolidPattern && fBrush.color().alpha() == 0);
  bool stroke = aStroke && fPen.style() != Qt::NoPen &&
                !(fPen.brush().style() == Qt::SolidPattern && fPen.color().alpha() == 0);
  if ((!fill && !stroke) || aPath.isEmpty() || !EnterClip()) return;
  const QPen pen = fPen;
  const QBrush brush = fBrush;
  if (fMatrix.type() == QTransform::TxProject) {
    DrawAsPicture(QRectF(0, 0, fWidth, fHeight), [&](QPainter& p) {
      p.setPen(stroke ? pen : QPen(Qt::NoPen));
      p.setBrush(fill ? brush : QBrush());
      p.drawPath(aPath);
    });
    return;
  }
  const bool cosmetic = stroke && pen.isCosmetic();
  // Brushes that XPS has no vector form for here (gradients, patterns, textures) are drawn as
  // pictures in their place, in the order the painter drew them.
  if (fill && brush.style() != Qt::SolidPattern) {
    DrawAsPicture(fMatrix.map(aPath).controlPointRect(), [&](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(brush);
      p.drawPath(aPath);
    });
    fill = false;
  }
  if (stroke && pen.brush().style() != Qt::SolidPattern) {
    const double grow = std::max(pen.widthF(), 1.0) * std::max(pen.miterLimit(), 1.0);
    const QRectF bounds = cosmetic ? fMatrix.map(aPath).controlPointRect().adjusted(-grow, -grow, grow, grow)
                                   : fMatrix.map(QPainterPathStroker(pen).createStroke(aPath)).controlPointRect();
    DrawAsPicture(bounds, [&](QPainter& p) {
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPath(aPath);
    });
    stroke = false;
  }
  if (!fill && !stroke) return;
  // Dashes with round or square ends: readers differ on the ends of each dash, so the dashes are
  // written as the outline Qt strokes, filled.
  if (stroke && pen.style() != Qt::SolidLine && pen.capStyle() != Qt::FlatCap) {
    if (fill) DrawShape(aPath, true, false);
    QPen outlinePen = pen;
    if (cosmetic) outlinePen.setWidthF(pen.widthF() > 0 ? pen.widthF() : 1.0);
    QPainterPath outline = QPainterPathStroker(outlinePen).createStroke(cosmetic ? fMatrix.map(aPath) : aPath);
    outline.setFillRule(Qt::WindingFill);
    const QBrush saved = fBrush;
    const QTransform matrix = fMatrix;
    fBrush = QBrush(pen.color());
    if (cosmetic) fMatrix = QTransform();
    DrawShape(outline, true, false);
    fBrush = saved;
    fMatrix = matrix;
    return;
  }
  // A cosmetic pen's width is in device pixels: its path is written in them.
  QPainterPath geometry = cosmetic ? fMatrix.map(aPath) : aPath;
  QTransform transform = cosmetic ? QTransform() : fMatrix;
  double width = stroke && pen.widthF() > 0 ? pen.widthF() : 1.0;
  // Dashes count in stroke thicknesses; a dashed stroke is written one unit thick in coordinates
  // scaled by its width, so that readers that take the dash lengths as they stand draw them alike.
  if (stroke && pen.style() != Qt::SolidLine && width != 1 && std::isfinite(1 / width)) {
    geometry = QTransform::fromScale(1 / width, 1 / width).map(geometry);
    transform = QTransform::fromScale(width, width) * transform;
    width = 1;
  }
  std::string& out = fContent;
  out += "<Path Data=\"";
  AppendPathData(out, geometry, fill);
  out += '"';
  if (fill) {
    out += " Fill=\"";
    AppendColour(out, brush.color());
    out += '"';
  }
  if (stroke) AppendStroke(out, pen, width);
  AppendPlacement(out, transform, fOpacity);
  out += "/>";
}

void TXpsPaintEngine::DrawAsPicture(const QRectF& aBounds, const std::function<void(QPainter&)>& aDraw) {
  QRectF area = aBounds.intersected(QRectF(0, 0, fWidth, fHeight));
  if (fClipEnabled && fHasClip) area = area.intersected(fClip.controlPointRect());
  const QRect pixels = area.toAlignedRect();
  if (pixels.isEmpty() || static_cast<qint64>(pixels.width()) * pixels.height() > kLargestFallback) return;
  QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return;
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QTransform shift = QTransform::fromTranslate(-pixels.left(), -pixels.top());
    if (fClipEnabled && fHasClip) p.setClipPath(shift.map(fClip));
    p.setTransform(fMatrix * shift);
    p.setOpacity(fOpacity);
    aDraw(p);
  }
  PlacePicture(QRectF(pixels), image, QRectF(image.rect()), QTransform(), 1);
}

const TXpsPaintEngine::TPicture& TXpsPaintEngine::Picture(const QImage& aImage) {
  const bool alpha = aImage.hasAlphaChannel();
  QImage image = aImage.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  const int w = image.width(), h = image.height();
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(&w), sizeof w));
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(&h), sizeof h));
  hash.addData(QByteArrayView(alpha ? "a" : "o", 1));
  for (int y = 0; y < h; ++y)
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), w * qsizetype{4}));
  const QByteArray key = hash.result();
  auto it = fPictures.find(key);
  if (it != fPictures.end()) return it->second;

  image.setDotsPerMeterX(kPictureDotsPerMetre);
  image.setDotsPerMeterY(kPictureDotsPerMetre);
  auto encode = [&](const char* aFormat, int aQuality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, aFormat);
    if (aQuality >= 0) writer.setQuality(aQuality);
    if (!writer.write(image)) bytes.clear();
    return bytes;
  };
  QByteArray bytes = encode("png", -1);
  bool jpeg = false;
  // A large opaque photograph is far smaller as a JPEG.
  if (!alpha && static_cast<qint64>(w) * h >= 65536) {
    const QByteArray lossy = encode("jpeg", 92);
    if (!lossy.isEmpty() && (bytes.isEmpty() || lossy.size() * 2 < bytes.size())) {
      bytes = lossy;
      jpeg = true;
    }
  }
  if (bytes.isEmpty()) Fail("A picture could not be encoded for the XPS file");
  TPicture picture;
  picture.part = "/Resources/Images/" + std::to_string(fPictures.size() + 1) + (jpeg ? ".jpeg" : ".png");
  const double dpi = jpeg ? std::nearbyint(kPictureDotsPerMetre * 0.0254) : kPictureDotsPerMetre * 0.0254;
  picture.unit = 96.0 / dpi;
  fResources.push_back({picture.part, std::string(bytes.constData(), static_cast<size_t>(bytes.size())), false});
  return fPictures.emplace(key, std::move(picture)).first->second;
}

void TXpsPaintEngine::PlacePicture(const QRectF& aRect, const QImage& aImage, const QRectF& aSource,
                                   const QTransform& aTransform, double aOpacity) {
  const TPicture& picture = Picture(aImage);
  UseResource(picture.part);
  std::string& out = fContent;
  out += "<Path Data=\"M ";
  AppendPoint(out, aRect.topLeft());
  out += " L ";
  AppendPoint(out, aRect.topRight());
  out += ' ';
  AppendPoint(out, aRect.bottomRight());
  out += ' ';
  AppendPoint(out, aRect.bottomLeft());
  out += " Z\"";
  AppendPlacement(out, aTransform, aOpacity);
  out += "><Path.Fill><ImageBrush ImageSource=\"" + picture.part + "\" Viewbox=\"";
  const double u = picture.unit;
  AppendPoint(out, QPointF(aSource.x() * u, aSource.y() * u));
  out += ',';
  AppendPoint(out, QPointF(aSource.width() * u, aSource.height() * u));
  out += "\" ViewboxUnits=\"Absolute\" Viewport=\"";
  AppendPoint(out, aRect.topLeft());
  out += ',';
  AppendPoint(out, QPointF(aRect.width(), aRect.height()));
  out += "\" ViewportUnits=\"Absolute\" TileMode=\"None\"/></Path.Fill></Path>";
}

void TXpsPaintEngine::drawImage(const QRectF& aRect, const QImage& aImage, const QRectF& aSource,
                                Qt::ImageConversionFlags) {
  if (aImage.isNull() || aRect.isEmpty() || aSource.isEmpty() || !EnterClip()) return;
  if (fMatrix.type() == QTransform::TxProject) {
    DrawAsPicture(QRectF(0, 0, fWidth, fHeight), [&](QPainter& p) { p.drawImage(aRect, aImage, aSource); });
    return;
  }
  // Readers smooth a picture across its pixels and fade its edges over half a pixel: a small
  // picture magnified far beyond the device's resolution is stored magnified to about
  // kMagnifiedSide pixels (smoothly when the painter asked for smooth pictures, else by repeating
  // pixels), so that both stay within a few device pixels. The factor depends on the picture
  // alone, so that a picture drawn at several sizes is still stored once.
  const QRectF shown = fMatrix.mapRect(aRect);
  const double magnified = std::min(shown.width() / aSource.width(), shown.height() / aSource.height());
  const int side = std::max(aImage.width(), aImage.height());
  const int factor = magnified > 4 && side < kMagnifiedSide ? (kMagnifiedSide + side - 1) / side : 1;
  if (factor <= 1) {
    PlacePicture(aRect, aImage, aSource, fMatrix, fOpacity);
    return;
  }
  const QImage large =
      aImage.scaled(aImage.width() * factor, aImage.height() * factor, Qt::IgnoreAspectRatio,
                    fHints.testFlag(QPainter::SmoothPixmapTransform) ? Qt::SmoothTransformation : Qt::FastTransformation);
  PlacePicture(aRect, large,
               QRectF(aSource.x() * factor, aSource.y() * factor, aSource.width() * factor, aSource.height() * factor),
               fMatrix, fOpacity);
}

TXpsPaintEngine::TFont* TXpsPaintEngine::FontEntry(const QRawFont& aRaw) {
  if (!aRaw.isValid()) return nullptr;
  // One part per face: faces are told apart by their names and their head and name tables (the
  // faces of a collection may share a head table).
  const std::string name = Utf8(aRaw.familyName()) + " " + Utf8(aRaw.styleName());
  QCryptographicHash hash(QCryptographicHash::Md5);
  hash.addData(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
  hash.addData(aRaw.fontTable("head"));
  hash.addData(aRaw.fontTable("name"));
  const QByteArray id = hash.result();
  auto it = fFonts.find(id);
  if (it == fFonts.end()) {
    auto entry = std::make_unique<TFont>();
    entry->raw = aRaw;
    entry->name = name;
    entry->part = "/Resources/Fonts/" + GuidOf(id) + ".odttf";
    fFontOrder.push_back(entry.get());
    it = fFonts.emplace(id, std::move(entry)).first;
  }
  return it->second.get();
}

TXpsPaintEngine::TFont* TXpsPaintEngine::FontOf(const QFont& aFont, QRawFont& aRaw) {
  const QString key = aFont.key();
  auto known = fFontsByKey.find(key);
  if (known != fFontsByKey.end()) {
    aRaw = known->second.first;
    return known->second.second;
  }
  QRawFont raw;
  {
    // The font database looks the font up through fontconfig, which measuring threads share.
    const std::unique_lock<std::mutex> lock = LockFontconfig();
    raw = QRawFont::fromFont(aFont);
  }
  TFont* font = FontEntry(raw);
  fFontsByKey.emplace(key, std::make_pair(raw, font));
  aRaw = raw;
  return font;
}

TXpsPaintEngine::TFont* TXpsPaintEngine::FontOfRaw(const QRawFont& aRaw) {
  for (const auto& [raw, font] : fFontsByRaw)
    if (raw == aRaw) return font;
  TFont* font = FontEntry(aRaw);
  fFontsByRaw.emplace_back(aRaw, font);
  return font;
}

void TXpsPaintEngine::DrawShapedRun(const TGlyphRunText& aRun) {
  const QRawFont raw = aRun.glyphs.rawFont();
  const QList<quint32> ids = aRun.glyphs.glyphIndexes();
  const QList<QPointF> at = aRun.glyphs.positions();
  const size_t n = static_cast<size_t>(ids.size());
  if (n == 0 || !EnterClip()) return;
  const QBrush ink = fPen.brush();
  // The text written: the run's without the controls that XML has no form for (a reader finds the
  // rest); written[p] is where the UTF-16 unit p of the run's text lands in it.
  const int length = static_cast<int>(aRun.text.size());
  QString shown;
  std::vector<int> written(static_cast<size_t>(length) + 1);
  for (int p = 0; p < length; ++p) {
    written[static_cast<size_t>(p)] = static_cast<int>(shown.size());
    if (!Unwritable(aRun.text.at(p))) shown += aRun.text.at(p);
  }
  written.back() = static_cast<int>(shown.size());
  const bool glyphs = ink.style() == Qt::SolidPattern && fMatrix.type() != QTransform::TxProject &&
                      PlainText(aRun.text, true) && !shown.isEmpty() && aRun.clusters.size() == n &&
                      aRun.advances.size() == n && aRun.offsets.size() == n && raw.pixelSize() > 0;
  TFont* font = glyphs ? FontOfRaw(raw) : nullptr;
  if (!font) {
    if (glyphs) {
      Fail("The face \"" + Utf8(raw.familyName()) + "\" could not be read for the XPS file");
      return;
    }
    // Outlines, filled through drawPath.
    QPainterPath path;
    for (size_t i = 0; i < n; ++i) path.addPath(raw.pathForGlyph(ids[i]).translated(at[i]));
    const QBrush saved = fBrush;
    const QPen pen = fPen;
    fBrush = ink;
    fPen = QPen(Qt::NoPen);
    DrawShape(path, true, false);
    fBrush = saved;
    fPen = pen;
    return;
  }
  UseResource(font->part);
  for (quint32 g : ids) font->glyphs.insert(g);
  // The characters drawn: the embedded face's cmap maps those whose own glyphs were drawn.
  for (char32_t c : aRun.text.toStdU32String()) font->chars.insert(c);
  const double em = raw.pixelSize();
  double total = 0;
  for (double a : aRun.advances) total += a;
  // Glyphs are written in the order of the characters: a right-to-left run from its right edge,
  // each glyph placed with its own advance to the left of the pen, offsets in reading direction.
  QList<quint32> indices = ids;
  if (aRun.rtl) std::reverse(indices.begin(), indices.end());
  QList<QPointF> own;
  if (aRun.rtl) own = raw.advancesForGlyphIndexes(indices);
  std::string& out = fContent;
  AppendGlyphsStart(out, ink.color(), font->part, em, aRun.rtl ? aRun.originX + total : aRun.originX);
  out += "\" OriginY=\"0\"";
  if (aRun.rtl) out += " BidiLevel=\"1\"";
  out += " Indices=\"";
  // The clusters, each as its number of characters written and of glyphs: the glyphs standing
  // for the same characters. Glyphs of left-out controls alone join the cluster before them (the
  // first cluster after them at the start of the run).
  std::vector<std::pair<int, int>> clusters;
  int carried = 0;
  for (size_t k = 0; k < n;) {
    size_t m = k + 1;
    while (m < n && aRun.clusters[m] == aRun.clusters[k]) ++m;
    // Characters before the first glyph's belong to the first cluster.
    const int from = k == 0 ? 0 : std::clamp(aRun.clusters[k], 0, length);
    const int to = m < n ? std::clamp(aRun.clusters[m], 0, length) : length;
    const int chars = to > from ? written[static_cast<size_t>(to)] - written[static_cast<size_t>(from)] : 1;
    const int count = static_cast<int>(m - k);
    if (chars > 0) {
      clusters.emplace_back(chars, count + carried);
      carried = 0;
    } else if (!clusters.empty()) {
      clusters.back().second += count;
    } else {
      carried += count;
    }
    k = m;
  }
  if (carried > 0) clusters.emplace_back(1, carried);  // clusters out of order: every glyph is still written
  size_t i = 0;
  for (const auto& [chars, count] : clusters) {
    for (int j = 0; j < count; ++j, ++i) {
      if (i > 0) out += ';';
      if (j == 0 && (chars != 1 || count != 1)) out += "(" + std::to_string(chars) + ":" + std::to_string(count) + ")";
      out += std::to_string(indices[static_cast<qsizetype>(i)]);
      out += ',';
      AppendXpsNumber(out, aRun.advances[i] * 100 / em);
      double u = aRun.offsets[i].x();
      if (aRun.rtl) u = aRun.advances[i] - own[static_cast<qsizetype>(i)].x() - u;
      const double v = -aRun.offsets[i].y();
      if (u != 0 || v != 0) {
        out += ',';
        AppendXpsNumber(out, u * 100 / em);
        if (v != 0) {
          out += ',';
          AppendXpsNumber(out, v * 100 / em);
        }
      }
    }
  }
  out += "\" UnicodeString=\"";
  // A text starting with "{" would read as markup.
  if (shown.startsWith(QLatin1Char('{'))) out += "{}";
  out += XMLAttributeEscape(Utf8(shown));
  out += '"';
  AppendPlacement(out, fMatrix, fOpacity);
  out += "/>";
}

void TXpsPaintEngine::drawTextItem(const QPointF& aPoint, const QTextItem& aItem) {
  if (fNextRun) {
    const TGlyphRunText* run = fNextRun;
    fNextRun = nullptr;
    DrawShapedRun(*run);
    return;
  }
  const QString text = aItem.text();
  if (text.isEmpty() || !EnterClip()) return;
  const QBrush ink = fPen.brush();
  bool glyphs = ink.style() == Qt::SolidPattern && fMatrix.type() != QTransform::TxProject &&
                !(aItem.renderFlags() & QTextItem::RightToLeft) && PlainText(text, false);
  QRawFont raw;
  TFont* font = glyphs ? FontOf(aItem.font(), raw) : nullptr;
  if (glyphs && font == nullptr) {
    Fail("The face of \"" + Utf8(aItem.font().family()) + "\" could not be read for the XPS file");
    return;
  }
  std::vector<quint32> indices;
  QList<QPointF> advances;
  if (glyphs) {
    indices.resize(static_cast<size_t>(text.size()));
    int count = static_cast<int>(indices.size());
    glyphs = raw.glyphIndexesForChars(text.constData(), static_cast<int>(text.size()), indices.data(), &count);
    indices.resize(static_cast<size_t>(std::max(count, 0)));
    const std::u32string codes = text.toStdU32String();
    glyphs = glyphs && indices.size() == codes.size();
    // A character the face lacks is drawn by another face: the outlines of what Qt drew are
    // written instead.
    for (size_t i = 0; glyphs && i < indices.size(); ++i)
      if (indices[i] == 0 && !QChar::isSpace(codes[i])) glyphs = false;
    if (glyphs) {
      advances = raw.advancesForGlyphIndexes(QList<quint32>(indices.begin(), indices.end()));
      double sum = 0;
      for (const QPointF& a : advances) sum += a.x();
      // The advances must be those the painter laid the text out with.
      glyphs = advances.size() == static_cast<qsizetype>(indices.size()) &&
               std::abs(sum - aItem.width()) <= 1e-3 * std::max(1.0, std::abs(aItem.width())) + 0.02;
    }
    if (glyphs) {
      for (size_t i = 0; i < indices.size(); ++i) {
        font->glyphs.insert(indices[i]);
        font->chars.insert(codes[i]);
      }
    }
  }
  if (!glyphs) {
    // Outlines, filled through drawPath.
    QPaintEngine::drawTextItem(aPoint, aItem);
    return;
  }
  UseResource(font->part);
  const double em = raw.pixelSize();
  std::string& out = fContent;
  AppendGlyphsStart(out, ink.color(), font->part, em, aPoint.x());
  out += "\" OriginY=\"";
  AppendXpsNumber(out, aPoint.y());
  out += "\" Indices=\"";
  qsizetype unit = 0;
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i > 0) out += ';';
    // A character of two UTF-16 units maps to its one glyph.
    const bool pair = text.at(unit).isHighSurrogate();
    unit += pair ? 2 : 1;
    if (pair) out += "(2:1)";
    out += std::to_string(indices[i]);
    out += ',';
    AppendXpsNumber(out, em > 0 ? advances[static_cast<qsizetype>(i)].x() * 100 / em : 0);
  }
  out += "\" UnicodeString=\"";
  // A text starting with "{" would read as markup.
  if (text.startsWith(QLatin1Char('{'))) out += "{}";
  out += XMLAttributeEscape(Utf8(text));
  out += '"';
  AppendPlacement(out, fMatrix, fOpacity);
  out += "/>";
}

std::string TXpsPaintEngine::Package() {
  EndPage();
  if (!fError.empty()) throw EInvalidOpException(fError);
  std::vector<TXpsResource> resources = fResources;
  for (TFont* font : fFontOrder) {
    if (font->glyphs.empty()) continue;
    const QRawFont raw = font->raw;
    const std::string subset = SubsetFont(
        [&raw](const char* aTag) {
          const QByteArray t = raw.fontTable(aTag);
          return std::string(t.constData(), static_cast<size_t>(t.size()));
        },
        font->glyphs, font->chars);
    if (subset.empty()) throw EInvalidOpException("The face \"" + font->name + "\" could not be read for the XPS file");
    const std::string guid = font->part.substr(font->part.rfind('/') + 1, 36);
    resources.push_back({font->part, ObfuscateFont(subset, guid), true});
  }
  return XpsPackage(fPages, resources);
}

// ---- Writer ----

TXpsWriter::TXpsWriter(double aWidth, double aHeight, int aDpi)
    : fWidth(aWidth), fHeight(aHeight), fDpi(aDpi), fEngine(std::make_unique<TXpsPaintEngine>(aWidth, aHeight, aDpi)) {}

TXpsWriter::~TXpsWriter() = default;

QPaintEngine* TXpsWriter::paintEngine() const { return fEngine.get(); }

void TXpsWriter::NewPage() { fEngine->NewPage(); }

void TXpsWriter::NextGlyphRun(const TGlyphRunText* aRun) { fEngine->SetNextRun(aRun); }

std::string TXpsWriter::Package() { return fEngine->Package(); }

void TXpsWriter::Write(QIODevice& aDevice) {
  const std::string package = Package();
  if (aDevice.write(package.data(), static_cast<qint64>(package.size())) != static_cast<qint64>(package.size()))
    throw EInvalidOpException("The XPS file could not be written");
}

int TXpsWriter::metric(PaintDeviceMetric aMetric) const {
  switch (aMetric) {
    case PdmWidth: return static_cast<int>(std::nearbyint(fWidth));
    case PdmHeight: return static_cast<int>(std::nearbyint(fHeight));
    case PdmWidthMM: return static_cast<int>(std::nearbyint(fWidth * 25.4 / fDpi));
    case PdmHeightMM: return static_cast<int>(std::nearbyint(fHeight * 25.4 / fDpi));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return fDpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(aMetric);
  }
}

}  // namespace pnd
