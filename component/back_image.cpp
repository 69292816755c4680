// The background layer's picture painted under the items of every label cell.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/image_folder.h"
#include "render/draw_context.h"
#include "render/image_painter.h"

namespace pnd {

namespace {

// The background layer when it shows in a pass of state aState (the preview needs it printable,
// the export exportable); null otherwise.
const TPNDLayer* BackLayer(const TPNDBaseLabel& aDoc, TQZLDrawState aState, bool aPrint) {
  const int idx = aDoc.IdxLayerBack();
  if (idx < 1 || idx > aDoc.LayersCount()) return nullptr;
  const TPNDLayer& layer = aDoc.LayerAt(idx - 1);
  const TQZLayerOpts o = layer.Options();
  if (!o.Contains(TQZLayerOp::lopVisible)) return nullptr;
  if ((aPrint || aState == TQZLDrawState::dsPreview) && !o.Contains(TQZLayerOp::lopPrintBack)) return nullptr;
  if (!aPrint && aState == TQZLDrawState::dsExport && !o.Contains(TQZLayerOp::lopExportBack)) return nullptr;
  return &layer;
}

std::string PictureFile(const TPNDBaseLabel& aDoc, const TPNDLayer& aLayer) {
  if (aLayer.FileImg().empty()) return {};
  return ImageFilePath(aDoc.ImageFolder, aLayer.FileImg(), ExecutableFolder());
}

// The picture stretched into the label box less the margins, turned with the document: one box
// and one turn for the screen and the paper, at the pass's resolution without the drawing scale.
void PaintBack(QPainter& p, const TPNDBaseLabel& aDoc, const TPNDLayer& aLayer, const TPNDDraw& drw, double aOffX,
               double aOffY, const QImage& aImage) {
  // Paper base points: the context's BDpix and BDpiy count model base points, which carry the
  // drawing scale.
  const double bx = drw.Dpix / 25400.0, by = drw.Dpiy / 25400.0;
  const double Wb = aDoc.Measure().BaseWidth() * bx, Hb = aDoc.Measure().BaseHeight() * by;
  const double mL = aLayer.BaseImgMarLeft() * bx, mR = aLayer.BaseImgMarRight() * bx;
  const double mT = aLayer.BaseImgMarTop() * by, mB = aLayer.BaseImgMarBottom() * by;
  QRectF r;
  const int q = static_cast<int>(Ord(aDoc.Angle())) & 3;
  switch (q) {
    case 1: r = QRectF(QPointF(aOffX + mT, aOffY + mR), QPointF(aOffX + Wb - mB, aOffY + Hb - mL)); break;
    case 2: r = QRectF(QPointF(aOffX + mR, aOffY + mB), QPointF(aOffX + Wb - mL, aOffY + Hb - mT)); break;
    case 3: r = QRectF(QPointF(aOffX + mB, aOffY + mL), QPointF(aOffX + Wb - mT, aOffY + Hb - mR)); break;
    default: r = QRectF(QPointF(aOffX + mL, aOffY + mT), QPointF(aOffX + Wb - mR, aOffY + Hb - mB)); break;
  }
  if (!(r.width() > 0 && r.height() > 0)) return;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // PDF output keeps the picture's own pixels (no lossy compression of their colours).
  p.setRenderHint(QPainter::LosslessImageRendering, true);
  QRectF target = r;
  if (q != 0) {
    p.translate(r.center());
    p.rotate(-90.0 * q);
    const double w = q % 2 ? r.height() : r.width(), h = q % 2 ? r.width() : r.height();
    target = QRectF(-w / 2, -h / 2, w, h);
  }
  p.drawImage(target, aImage);
  p.restore();
}

}  // namespace

bool TPondariVCL::DrawBackImage(TPNDDraw& aDrw) {
  TPNDLayer* layer = const_cast<TPNDLayer*>(BackLayer(*this, aDrw.State, false));
  if (layer == nullptr || aDrw.kC == nullptr) return false;
  if (!LImage || NeedReadImage()) {
    const std::string file = PictureFile(*this, *layer);
    const bool fromFile = layer->ImageBytes().empty();
    if (!fromFile) {
      LImage = std::make_shared<QImage>(DecodePicture(layer->ImageBytes()));
    } else if (!file.empty() && QFile::exists(QString::fromStdString(file))) {
      LImage = std::make_shared<QImage>(DecodePictureFile(file));
      // An embedded layer takes the picture in; an export pass writes nothing into the document.
      if (layer->Embeded() && !LImage->isNull() && aDrw.State != TQZLDrawState::dsExport)
        layer->SetImageBytes(EncodePng(*LImage));
    }
    ClearNeedReadImage();
  }
  if (!LImage || LImage->isNull()) return false;
  PaintBack(*aDrw.kC, *this, *layer, aDrw, aDrw.DSX, aDrw.DSY, *LImage);
  return true;
}

void TPondariVCL::PrintBackImage(TPNDDraw& aDrw) {
  const TPNDLayer* layer = BackLayer(*this, aDrw.State, true);
  if (layer == nullptr || aDrw.aG == nullptr) return;
  const QImage image =
      layer->ImageBytes().empty() ? DecodePictureFile(PictureFile(*this, *layer)) : DecodePicture(layer->ImageBytes());
  if (image.isNull()) return;
  PaintBack(*aDrw.aG, *this, *layer, aDrw, aDrw.DX, aDrw.DY, image);
}

}  // namespace pnd
