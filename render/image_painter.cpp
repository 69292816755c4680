/*
 * Decodes pictures with Qt's image reader and paints them framed, fitted, turned and filtered, on
 * the screen canvas or on paper. A TPaintPicture first asks the reader just for the size; pixels
 * are decoded when Image, Decodes or Pixels needs them, and the latest size decoded is cached with
 * its filtered variants under a mutex. DrawImage and PrintImage map the item's corners, let
 * ImageRects work out the frame and picture rectangles, paint the frame, and pass the picture to
 * PaintPictureInto, which asks Pixels for the size covered on the device.
 */
#include "render/image_painter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include "render/draw_context.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"

namespace pnd {

namespace {

// The most bytes the reader may allocate for one picture.
long double AllocationLimitBytes() {
  // Qt gives the limit in megabytes, with 0 for no limit, so callers must test the result for more
  // than 0 before comparing: 256 becomes 268,435,456 bytes, 0 stays 0.
  const int limitMB = QImageReader::allocationLimit();
  return limitMB > 0 ? static_cast<long double>(limitMB) * 1024 * 1024 : 0;
}

// Reads one picture through a reader that has been told its source (and the size to decode it
// at, if any); refuses a picture whose pixels would exceed the reader's allocation limit before
// any of them is allocated.
QImage ReadLimited(QImageReader& aReader) {
  const QSize scaled = aReader.scaledSize();
  const QSize size = scaled.isValid() ? scaled : aReader.size();
  const long double limit = AllocationLimitBytes();
  // Counts 4 bytes a pixel, in long double so that large sides cannot overflow an int: 10000 by
  // 10000 needs 400,000,000 bytes and is refused under a 256 MB limit. A format that reports no
  // size passes here and is left to the read itself.
  if (size.isValid() && limit > 0 && static_cast<long double>(size.width()) * size.height() * 4 > limit) return {};
  QImage image;
  if (!aReader.read(&image)) return {};
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Clamped per-pixel pass of a filter table: grey by the weights given, or black and white.
QImage Filter(const QImage& aSource, TQZLImgFilter aFilter, bool aPaper) {
  // ARGB32 lets each scan line be read as QRgb, with colours not multiplied by alpha. Writing
  // through scanLine detaches the copy, so the cached source pixels keep their colours.
  QImage out = aSource.convertToFormat(QImage::Format_ARGB32);
  const double wr = aPaper ? 0.3 : 0.299, wg = aPaper ? 0.59 : 0.587, wb = aPaper ? 0.11 : 0.114;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb px = line[x];
      const double r = qRed(px), g = qGreen(px), b = qBlue(px);
      const double v = aFilter == TQZLImgFilter::ifGrayScale ? wr * r + wg * g + wb * b : 1.5 * (r + g + b);
      const int c = static_cast<int>(std::nearbyint(std::clamp(v, 0.0, 255.0)));
      line[x] = qRgba(c, c, c, qAlpha(px));
    }
  }
  return out;
}

// Quarter turns, 0 to 3; an odd result means that width and height change places.
int Turns(TQZLAngle a) { return static_cast<int>(Ord(a)) & 3; }

// Both radii must be positive for rounded corners; otherwise the rectangle is plain.
QPainterPath FramePath(const QRectF& r, bool aOval, double rx, double ry) {
  QPainterPath path;
  if (aOval)
    path.addEllipse(r);
  else if (rx > 0 && ry > 0)
    path.addRoundedRect(r, rx, ry);
  else
    path.addRect(r);
  return path;
}

// The device pixels that the rectangle aWidth x aHeight of the painter's current coordinates
// covers, along its own sides.
QSizeF DeviceSize(const QPainter& p, double aWidth, double aHeight) {
  // Subtracting the mapped origin drops the translation, and hypot measures a side whatever its
  // direction. Under a scale of 2 and a quarter turn, 30 by 40 still gives 60 by 80.
  const QTransform t = p.combinedTransform();
  const QPointF o = t.map(QPointF(0, 0));
  const QPointF dx = t.map(QPointF(aWidth, 0)) - o, dy = t.map(QPointF(0, aHeight)) - o;
  return {std::hypot(dx.x(), dx.y()), std::hypot(dy.x(), dy.y())};
}

// The picture turned and scaled into aDest, clipped to the oval of aClip when given, decoded at
// the size it covers on the device. False when its pixels cannot be decoded.
bool PaintPictureInto(QPainter& p, const TPaintPicture& aPicture, TQZLImgFilter aFilter, bool aPaper,
                      const QRectF& aDest, TQZLAngle aAngle, const QRectF* aClip) {
  // Nothing to paint counts as success, because callers take false to mean that the pixels could
  // not be decoded.
  if (aPicture.Empty() || !FiniteRect(aDest) || aDest.width() <= 0 || aDest.height() <= 0) return true;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // PDF output keeps the picture's own pixels (no lossy compression of their colours).
  p.setRenderHint(QPainter::LosslessImageRendering, true);
  // The clip is set before the turn below, since aClip is in the same unturned coordinates as
  // aDest.
  if (aClip != nullptr) {
    QPainterPath clip;
    clip.addEllipse(*aClip);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipPath(clip, Qt::IntersectClip);
  }
  QRectF target = aDest;
  const int q = Turns(aAngle);
  // Turns about the centre, counterclockwise, and swaps the sides for odd turns so that the turned
  // picture covers aDest exactly. For a 100 by 40 aDest and one turn, the target is 40 by 100
  // around the origin.
  if (q != 0) {
    p.translate(aDest.center());
    p.rotate(-90.0 * q);
    const double w = q % 2 ? aDest.height() : aDest.width(), h = q % 2 ? aDest.width() : aDest.height();
    target = QRectF(-w / 2, -h / 2, w, h);
  }
  const QImage image = aPicture.Pixels(DeviceSize(p, target.width(), target.height()), aFilter, aPaper);
  if (!image.isNull()) p.drawImage(target, image);
  p.restore();
  return !image.isNull();
}

}  // namespace

// The source is one of given, bytes or path. It and size are set before the state is handed to a
// picture and do not change afterwards, which is why they are read without the lock.
struct TPaintPicture::TState {
  QImage given;       // pixels at hand
  QByteArray bytes;   // or the encoded picture
  QString path;       // or its file
  QSize size;         // the whole picture's
  std::mutex lock;    // guards what follows
  QSize decodedAt;    // the size the pixels were decoded at (invalid: none yet)
  QImage decoded;
  std::map<int, QImage> filtered;

  // A reader over the encoded picture.
  template <class F>
  auto WithReader(F&& aUse) const {
    // The device and reader live only while aUse runs, so aUse must return a finished value and
    // keep no reference to the reader.
    if (!path.isEmpty()) {
      QImageReader reader(path);
      return aUse(reader);
    }
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return aUse(reader);
  }

  // The pixels at aSize, decoded once per size; called with the lock held.
  QImage DecodedAt(QSize aSize) {
    // Only the latest size is held. A failed decode is remembered as well, as a null image, so a
    // broken picture is not read again at each paint of the same size.
    if (decodedAt == aSize) return decoded;
    decoded = WithReader([&](QImageReader& aReader) {
      // ReadLimited looks at this scaled size first, so a huge picture can pass the limit when it
      // is decoded small.
      if (aSize != size) aReader.setScaledSize(aSize);
      return ReadLimited(aReader);
    });
    decodedAt = aSize;
    // The filter keys do not contain the size, so variants made from the former pixels must go.
    filtered.clear();
    return decoded;
  }
};

TPaintPicture::TPaintPicture(QImage aImage) {
  if (aImage.isNull()) return;
  fState = std::make_shared<TState>();
  fState->size = aImage.size();
  fState->given = std::move(aImage);
}

// Copies the bytes, so the caller's vector may change or go afterwards. A source whose size cannot
// be read gives an Empty picture; a readable size does not yet prove that the pixels decode, which
// Decodes tests.
TPaintPicture TPaintPicture::FromBytes(const std::vector<uint8_t>& aBytes) {
  TPaintPicture picture;
  if (aBytes.empty()) return picture;
  auto state = std::make_shared<TState>();
  state->bytes = QByteArray(reinterpret_cast<const char*>(aBytes.data()), static_cast<qsizetype>(aBytes.size()));
  state->size = state->WithReader([](QImageReader& aReader) { return aReader.size(); });
  if (state->size.width() > 0 && state->size.height() > 0) picture.fState = std::move(state);
  return picture;
}

// Keeps the path, not the contents: each later decode opens the file again, and fails if it has
// gone by then.
TPaintPicture TPaintPicture::FromFile(const std::string& aPath) {
  TPaintPicture picture;
  if (aPath.empty() || !QFile::exists(QString::fromStdString(aPath))) return picture;
  auto state = std::make_shared<TState>();
  state->path = QString::fromStdString(aPath);
  state->size = state->WithReader([](QImageReader& aReader) { return aReader.size(); });
  if (state->size.width() > 0 && state->size.height() > 0) picture.fState = std::move(state);
  return picture;
}

bool TPaintPicture::Empty() const { return !fState; }
int TPaintPicture::Width() const { return fState ? fState->size.width() : 0; }
int TPaintPicture::Height() const { return fState ? fState->size.height() : 0; }

// Decodes at full size, replacing a smaller cached version; the result is null when the whole
// picture exceeds the reader's limit.
QImage TPaintPicture::Image() const {
  if (!fState) return {};
  if (!fState->given.isNull()) return fState->given;
  std::lock_guard<std::mutex> lock(fState->lock);
  return fState->DecodedAt(fState->size);
}

bool TPaintPicture::Decodes() const {
  if (!fState) return false;
  if (!fState->given.isNull()) return true;
  const QSize whole = fState->size;
  QSize at = whole;
  // A large picture is tried out small to save memory: 8000 by 2000 is tested at 64 by 16. For
  // 20000 by 100 the height would round down to 0, so expandedTo raises it to 1. A smaller picture
  // is decoded whole, and Pixels then finds it in the cache.
  if (int64_t{whole.width()} * whole.height() > kWholePixels) at = whole.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  std::lock_guard<std::mutex> lock(fState->lock);
  return !fState->DecodedAt(at).isNull();
}

QImage TPaintPicture::Pixels(QSizeF aSize, TQZLImgFilter aFilter, bool aPaper) const {
  if (!fState) return {};
  TState& s = *fState;
  std::lock_guard<std::mutex> lock(s.lock);
  QImage pixels = s.given;
  if (pixels.isNull()) {
    const QSize whole = s.size;
    QSize at = whole;
    const int64_t wholePixels = int64_t{whole.width()} * whole.height();
    // Pictures up to kWholePixels are decoded whole whatever size is asked for, so painting at
    // changing sizes does not decode again.
    if (wholePixels > kWholePixels && std::isfinite(aSize.width()) && std::isfinite(aSize.height())) {
      // Never larger than the whole picture, and never past the reader's allocation limit.
      long double w = std::clamp<long double>(std::ceil(aSize.width()), 1, whole.width());
      long double h = std::clamp<long double>(std::ceil(aSize.height()), 1, whole.height());
      // Pixels at 4 bytes each, less a tenth as margin. With a 256 MB limit that is about 60.4
      // million, so a request for 10000 by 10000 is scaled by 0.777 to 7771 by 7771, keeping its
      // proportions.
      const long double limitPixels = AllocationLimitBytes() / 4 * 0.9L;
      if (limitPixels > 0 && w * h > limitPixels) {
        const long double f = std::sqrt(limitPixels / (w * h));
        w = std::max<long double>(std::floor(w * f), 1);
        h = std::max<long double>(std::floor(h * f), 1);
      }
      at = QSize(static_cast<int>(w), static_cast<int>(h));
    }
    pixels = s.DecodedAt(at);
  }
  if (aFilter == TQZLImgFilter::ifNone || pixels.isNull()) return pixels;
  // Screen and paper use different grey weights, so they need separate entries: ordinal n gives 2n
  // for the screen and 2n + 1 for paper.
  const int key = static_cast<int>(Ord(aFilter)) * 2 + (aPaper ? 1 : 0);
  auto it = s.filtered.find(key);
  if (it == s.filtered.end()) it = s.filtered.emplace(key, Filter(pixels, aFilter, aPaper)).first;
  return it->second;
}
QImage DecodePicture(const std::vector<uint8_t>& aBytes) {
  if (aBytes.empty()) return {};
  // Wraps the caller's bytes without copying them; aBytes must stay unchanged until the read below
  // has finished.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(aBytes.data()),
                                            static_cast<qsizetype>(aBytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  return ReadLimited(reader);
}

// Gives a null image for an empty path, a missing file, or a picture that is unreadable or over
// the limit.
QImage DecodePictureFile(const std::string& aPath) {
  if (aPath.empty() || !QFile::exists(QString::fromStdString(aPath))) return {};
  QImageReader reader(QString::fromStdString(aPath));
  return ReadLimited(reader);
}

std::vector<uint8_t> EncodePng(const QImage& aImage) {
  if (aImage.isNull()) return {};
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // PNG is lossless, so the quality value affects compression and not the colours.
  if (!aImage.save(&buffer, "PNG", 80)) return {};
  return std::vector<uint8_t>(data.begin(), data.end());
}

// Works in three steps: the frame, the inset inside it, then the fitting of the picture. aPicture
// must already have its sides swapped for an odd turn, because the fitting knows nothing of the
// angle.
TImageRects ImageRects(const QRectF& aItem, const TImageSettings& s, QSizeF aPicture, double aPenHalf, double aPadX,
                       double aPadY) {
  TImageRects r;
  const double W = aItem.width(), H = aItem.height();
  const bool circle = s.frame == TQZLFrame::pfCircle || s.frame == TQZLFrame::pfCropCircle;
  // A circle takes the shorter side and is centred along the longer one: a 100 by 60 item gives
  // radius 30 and a 60 by 60 square starting 20 from the left.
  if (circle) {
    double x1 = aItem.left(), y1 = aItem.top();
    if (H >= W) {
      r.radius = W / 2;
      y1 += H / 2 - r.radius;
    } else {
      r.radius = H / 2;
      x1 += W / 2 - r.radius;
    }
    r.frame = QRectF(x1, y1, 2 * r.radius, 2 * r.radius);
  } else {
    r.frame = aItem;
  }
  QRectF d = r.frame;
  if (s.frame == TQZLFrame::pfCircle) {
    // The largest square inside the circle, so that no corner is cut off: radius 30 gives sides of
    // about 42.4. The crop circle keeps the full square and is clipped by the painters instead.
    const double half = r.radius * std::sqrt(2.0) / 2;
    const QPointF c = r.frame.center();
    d = QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half);
  }
  if (s.frame != TQZLFrame::pfNone)
    d.adjust(aPenHalf + aPadX, aPenHalf + aPadY, -(aPenHalf + aPadX), -(aPenHalf + aPadY));
  // A padding that leaves no room inside the frame leaves no picture (an empty rectangle, which
  // paints nothing), not a turned-over one.
  if (!(d.width() > 0 && d.height() > 0)) {
    // The negated test above also catches sides that are not numbers.
    r.picture = QRectF();
    return r;
  }
  if (s.aspectRatio && aPicture.width() > 0 && aPicture.height() > 0) {
    const double Wr = circle ? d.width() : W, Hr = circle ? d.height() : H;
    const double e = aPicture.width() / aPicture.height();
    // A picture relatively wider than the room keeps the width and gives up height. In an unframed
    // 100 by 100 item, a 200 by 100 picture has mid 50: centred it leaves 25 above and below, at
    // left top all 50 below. The other branch does the same with the width.
    if (Hr != 0 && e >= Wr / Hr) {
      const double mid = Hr - aPicture.height() * Wr / aPicture.width();
      if (s.align == TQZLImgAlign::iaLeftTop)
        d.setBottom(d.bottom() - mid);
      else if (s.align == TQZLImgAlign::iaRightBottom)
        d.setTop(d.top() + mid);
      else
        d.adjust(0, mid / 2, 0, -mid / 2);
    } else if (Hr != 0) {
      const double mid = Wr - aPicture.width() * Hr / aPicture.height();
      if (s.align == TQZLImgAlign::iaLeftTop)
        d.setRight(d.right() - mid);
      else if (s.align == TQZLImgAlign::iaRightBottom)
        d.setLeft(d.left() + mid);
      else
        d.adjust(mid / 2, 0, -mid / 2, 0);
    }
  }
  r.picture = d;
  return r;
}

bool DrawImage(TPNDDraw& drw, const TPaintPicture& aPicture, const TImageSettings& s, const TQZLPto& aP1,
               const TQZLPto& aP2) {
  if (drw.kC == nullptr) return true;
  QPainter& p = *drw.kC;
  bool decoded = true;
  if (!aPicture.Empty()) {
    // Normalized because the two points may be any opposite corners, while ImageRects needs
    // positive sides.
    const QRectF item = QRectF(SkPoint(drw, aP1), SkPoint(drw, aP2)).normalized();
    const bool turned = Turns(s.angle) % 2 != 0;
    const QSizeF size = turned ? QSizeF(aPicture.Height(), aPicture.Width()) : QSizeF(aPicture.Width(), aPicture.Height());
    const TImageRects r = ImageRects(item, s, size, MMToDrawY(drw, s.penWidth / 2), BaseToDrawX(drw, s.padding),
                                     BaseToDrawY(drw, s.padding));
    const double rx = s.radio != 0 ? drw.GetDrawX(s.radio) : 0, ry = s.radio != 0 ? drw.GetDrawY(s.radio) : 0;
    const bool oval = s.frame == TQZLFrame::pfCircle || s.frame == TQZLFrame::pfCropCircle;
    // The paint belongs to drw and carries over between calls, so a dash left by an earlier
    // painter would show in this frame.
    drw.kP.dash.clear();
    drw.kP.antiAlias = true;
    if (s.frame != TQZLFrame::pfNone) {
      // A fully transparent background, with a top byte of 0, is not painted.
      if (s.filled && (s.backColor >> 24) != 0) {
        drw.kP.style = TSkPaint::TStyle::Fill;
        drw.kP.color = s.backColor;
        SkDrawPath(drw, FramePath(r.frame, oval, rx, ry));
      }
      if (s.penWidth > 0) {
        drw.kP.style = TSkPaint::TStyle::Stroke;
        drw.kP.color = s.color;
        drw.kP.strokeWidth = MMToDrawY(drw, s.penWidth);
        // A rectangle's outline lies inside the picture's rectangle, a circle's on it.
        const double h = oval ? 0 : drw.kP.strokeWidth / 2.0;
        SkDrawPath(drw, FramePath(r.frame.adjusted(h, h, -h, -h), oval, rx, ry));
      }
    } else if (drw.State == TQZLDrawState::dsLabel && s.state == TQZLItemState::isNormal) {
      // An unframed picture gets a thin grey outline in the label view while the item is in its
      // normal state, so that its bounds can be seen; other draw states leave it out.
      drw.kP.style = TSkPaint::TStyle::Stroke;
      drw.kP.color = 0xFFC0C0C0;
      drw.kP.strokeWidth = MMToDrawY(drw, 0.1f);
      const double h = drw.kP.strokeWidth / 2.0;
      SkDrawPath(drw, FramePath(r.frame.adjusted(h, h, -h, -h), false, rx, ry));
    }
    drw.kP.strokeWidth = 0;
    decoded = PaintPictureInto(p, aPicture, s.filter, false, r.picture, s.angle,
                               s.frame == TQZLFrame::pfCropCircle ? &r.picture : nullptr);
  }
  // Stands outside the picture block, so a data item shows its mark even when it has no picture.
  if (s.isData && drw.State == TQZLDrawState::dsLabel) {
    const QPointF a = SkPoint(drw, s.anchor);
    SkDrawDataMark(drw, static_cast<float>(a.x()), static_cast<float>(a.y()));
  }
  return decoded;
}

bool PrintImage(TPNDDraw& drw, const TPaintPicture& aPicture, const TImageSettings& s, const TQZLPto& aP1,
                const TQZLPto& aP2) {
  // An empty picture prints nothing at all, not even its frame, and still counts as success.
  if (drw.aG == nullptr || aPicture.Empty()) return true;
  QPainter& p = *drw.aG;
  // The points already stand in the label's cell (the sheet walk's offset is in them).
  const QRectF item = QRectF(GPPointI(drw, aP1), GPPointI(drw, aP2)).normalized();
  const bool turned = Turns(s.angle) % 2 != 0;
  const QSizeF size = turned ? QSizeF(aPicture.Height(), aPicture.Width()) : QSizeF(aPicture.Width(), aPicture.Height());
  const bool oval = s.frame == TQZLFrame::pfCircle || s.frame == TQZLFrame::pfCropCircle;
  const double radius = s.radio > 0 ? drw.GetDrawX(s.radio) : 0;
  // Without the fitting first: the paper's crop is the circle inside the frame.
  TImageSettings unfitted = s;
  unfitted.aspectRatio = false;
  const double penHalf = MMToDrawY(drw, s.penWidth / 2);
  const double padX = BaseToDrawX(drw, s.padding), padY = BaseToDrawY(drw, s.padding);
  // Used for the crop alone. With no pen or padding, a 2 to 1 picture in a circle of radius 50 is
  // fitted to 100 by 50 and clipped here by the full 100 by 100 circle, where the screen clips to
  // the 100 by 50 oval.
  const TImageRects inset = ImageRects(item, unfitted, size, penHalf, padX, padY);
  const TImageRects r = ImageRects(item, s, size, penHalf, padX, padY);
  // The frame goes first, so the picture lies over the fill and over any part of the outline it
  // reaches.
  if (s.frame != TQZLFrame::pfNone) {
    const QPainterPath path = FramePath(r.frame, oval, radius, radius);
    if (s.filled) {
      drw.aB.color = AlphaColorToGPColor(s.backColor);
      GPFillPath(drw, path);
    }
    if (s.penWidth > 0) {
      // A frame is solid whatever the previous painter's dash.
      drw.aP = TGPPen{};
      drw.aP.color = AlphaColorToGPColor(s.color);
      drw.aP.width = drw.DrawBasePtoX(s.penWidth);
      GPDrawPath(drw, path);
    }
  }
  return PaintPictureInto(p, aPicture, s.filter, true, r.picture, s.angle,
                          s.frame == TQZLFrame::pfCropCircle ? &inset.picture : nullptr);
}

}  // namespace pnd
