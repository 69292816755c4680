/*
 * Lays out, paints and prints an item that is a row of text runs, a linear barcode or a 2-D code,
 * as fType says. Recalc measures through the one font selected in TPNDCalc and leaves segment
 * sizes, bounds and code pattern in the item; Draw works from those stored results, so a change of
 * content shows after the next Recalc. Print takes a second path: it measures and encodes into
 * locals, then places the result from the same anchor, GetPoint(1). On both paths the frame is
 * painted first and the content over it.
 */
#include "render/poly_text_component.h"

#include <cmath>
#include <string>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "barcodes/linear_barcode.h"
#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/box_layout.h"
#include "foundation/exceptions.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "render/draw_context.h"
#include "render/linear_barcode_painter.h"
#include "render/matrix_code_painters.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"
#include "render/text_components.h"
#include "render/text/text_measure.h"

namespace pnd {

namespace {

using PT = TQZLPolyType;

// A segment's character height in device pixels on screen (its font height times its measured
// ratio); a ratio that was never measured counts as 1.
double ScreenEm(const TPNDDraw& drw, const TPNDDataPoly& aSeg) {
  // A height of 3000 micrometres at 8 pixels per millimetre with a ratio of 0.9 gives 3 * 8 * 0.9
  // = 21.6 pixels; the fraction is kept on screen.
  const double ratio = aSeg.GetRatio() > 0 ? aSeg.GetRatio() : 1.0;
  return static_cast<double>(aSeg.GetBaseFontHeight()) / 1000.0 * drw.MMyToPto * ratio;
}

// The printer's whole-pixel character height.
double PrintEm(const TPNDDraw& drw, const TPNDDataPoly& aSeg) {
  const double ratio = aSeg.GetRatio() > 0 ? aSeg.GetRatio() : 1.0;
  // The same 21.6 pixels become 21 here. PrintText measures and paints its runs with this
  // truncated height, so both steps must take it from this function.
  return std::trunc(ratio * static_cast<double>(aSeg.GetBaseFontHeight()) / 1000.0 * drw.MMyToPto);
}

}  // namespace

TPNDPolyText::TPNDPolyText(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBasePoly(aOwner, aPreview) {}

TPNDPolyText::TPNDPolyText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBasePoly(aOwner, aPreview, aLayer) {}

void TPNDPolyText::Recalc(uint16_t aReason) {
  TPNDBasePoly::Recalc(aReason);
  UpdateCode();
  int32_t asc = 0, desc = 0, under = 0, line = 0;
  double ratio = 1.0;
  switch (fType) {
    case PT::poText:
      for (const auto& seg : fItems) {
        // FontSettings selects the font that CurrentSVGFace and CalcTxtSize then work with. Both
        // must therefore follow it for the same segment, before the loop selects the next font.
        TPNDCalc::FontSettings(seg->GetFontName(), seg->GetBaseFontHeight(), seg->GetBold(), seg->GetItalic(), asc,
                               desc, under, line, ratio);
        const TSVGFace face = TPNDCalc::CurrentSVGFace();
        seg->SetBaseSize(TPNDCalc::CalcTxtSize(seg->GetResText()), asc, desc, ratio, face);
      }
      // The bounds come after the loop because they rest on the size of each segment.
      CalcBounds();
      break;
    case PT::poBarcode: {
      // Items are counted from 1. Digits are measured upright and in normal weight, whatever the
      // first segment's bold and italic flags say.
      const TPNDDataPoly* first = GetItem(1);
      if (first != nullptr)
        TPNDCalc::FontSettings(first->GetFontName(), first->GetBaseFontHeight(), false, false, asc, desc, under, line,
                               ratio);
      else
        TPNDCalc::FontSettings("Arial", 3000, false, false, asc, desc, under, line, ratio);
      fRatio = ratio;
      fFace = TPNDCalc::CurrentSVGFace();
      fIsValid = CodeIsValid(StoredCode());
      // For an invalid code the earlier prepared text and pattern stay. The size calls below still
      // run on them, so the item keeps an extent while fIsValid stops Draw from showing the bars.
      if (fIsValid) PrepareCode(fCode, fCCode, fDrCode, f128Auto);
      CalcBarCodeHeight(0);
      CalcBarCodeWidth(fDrCode, false, 0);
      CalcSize();
      break;
    }
    case PT::poQR:
    case PT::poDataMatrix: EncodeMatrix(); break;
  }
}

// ---- Screen ----

void TPNDPolyText::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  QPainter& p = *drw.kC;

  // The frame: a border lies inside the bounds, and the fill under it is inset as far, so that a
  // translucent border does not show the fill's edge through it.
  const QPointF b1 = SkPoint(drw, TQZLPto{fBoundsRect.Left, fBoundsRect.Top});
  // The two mapped corners may come out in swapped order; normalized() makes width and height
  // positive before the inset is taken off.
  const QPointF b2 = SkPoint(drw, TQZLPto{fBoundsRect.Right, fBoundsRect.Bottom});
  const QRectF bounds = QRectF(b1, b2).normalized();
  const double rx = drw.BasePtoX(GetRadioMM()), ry = drw.BasePtoY(GetRadioMM());
  const float pen = GetPenWidth();
  // A stroke straddles its path, so half its width goes inwards: a 4-pixel border on a box inset
  // by 2 covers exactly the outer 4 pixels of the bounds. Without a border the fill reaches the
  // bounds.
  const double inset = pen > 0 ? MMToDrawY(drw, pen) / 2.0 : 0.0;
  const QRectF box = bounds.adjusted(inset, inset, -inset, -inset);
  drw.kP.dash.clear();
  drw.kP.antiAlias = true;
  if (fFill) {
    drw.kP.style = TSkPaint::TStyle::Fill;
    drw.kP.color = fBackColor;
    SkDrawPath(drw, BoxPath(box, rx, ry));
  }
  if (pen > 0) {
    drw.kP.style = TSkPaint::TStyle::Stroke;
    drw.kP.color = fColor;
    drw.kP.strokeWidth = MMToDrawY(drw, pen);
    SkDrawPath(drw, BoxPath(box, rx, ry));
  }

  const QPointF anchor = SkPoint(drw, GetPoint(1));
  switch (fType) {
    case PT::poBarcode:
      // An invalid code shows no bars: the pattern Recalc kept is that of an earlier code. An
      // export must not leave a label without it unsaid.
      if (!fIsValid && drw.State == TQZLDrawState::dsExport)
        ThrowCodeNotEncodable(TBarcode::SymbologyName(fCodeType), CodeValueText(StoredCode()));
      if (fIsValid)
        SkDrawBarcode(drw, *this, GetPoint(1), fColor, ClampToInt32(fBoundsRect.GetWidth()),
                      ClampToInt32(fBoundsRect.GetHeight()), fRatio);
      return;
    case PT::poQR:
    case PT::poDataMatrix: {
      // The check runs before anything of the grid is painted, and just for an export; on screen
      // the stored grid is painted as it is.
      if (drw.State == TQZLDrawState::dsExport) CheckOutput();
      // The bounds are the turned box: its unturned width and height trade places at a quarter turn.
      const bool across = fAngle == TQZLAngle::ag90 || fAngle == TQZLAngle::ag270;
      // At a quarter turn, bounds 20 pixels wide and 60 high are handed over as a box 60 wide and
      // 20 high, since GridPlace takes the box before turning.
      SkPaintCodeBars(drw,
                      GridPlace(anchor, across ? bounds.height() : bounds.width(),
                                across ? bounds.width() : bounds.height()),
                      StoredBars(), fColor);
      return;
    }
    case PT::poText: break;
  }

  // Runs: laid out along one line in the item's own frame, then turned with it.
  // Measured widths and heights are paper micrometres, whatever the drawing scale.
  const float T = PaperToDrawX(drw, TotalWidth());
  const float PX = drw.BasePtoX(GetPaddingX()), PY = drw.BasePtoY(GetPaddingY());
  float sx = static_cast<float>(anchor.x()), sy = static_cast<float>(anchor.y());
  // Moves sx and sy for the horizontal alignment, which needs the width of the whole row. The
  // vertical alignment is settled for each run in the loop below.
  ShiftTextOrigin(sx, sy, fHorzAlign, PX, PY, T, fAngle);
  // Leaving here, before the save, keeps the painter's saves and restores paired.
  if (!std::isfinite(sx) || !std::isfinite(sy)) return;
  p.save();
  p.translate(sx, sy);
  // Qt counts positive degrees clockwise, so the minus turns the row counter-clockwise. Turning
  // after the translate makes the row's start the pivot.
  p.rotate(-90.0 * QuarterTurns(fAngle));
  double along = 0;
  for (const auto& seg : fItems) {
    const TPaintFace& face = PaintFace(seg->GetFontName(), seg->GetBold(), seg->GetItalic());
    const double em = ScreenEm(drw, *seg);
    const double h = PaperToDrawY(drw, seg->BaseHeight());
    const double A = std::abs(FaceAscent(face) * em);
    // Each run is placed by its own ascent and height, so runs of mixed size line up by top,
    // centre or bottom and not by a common baseline. With A = 16, h = 20 and PY = 2 the baseline
    // is 16 for top, 16 - 10 - 2 = 4 for centre and 16 - 20 - 4 = -4 for bottom.
    double baseline = A;
    if (fVertAlign == TQZLVertAlign::vaCenter) baseline = A - h / 2 - PY;
    if (fVertAlign == TQZLVertAlign::vaBottom) baseline = A - h - 2.0 * PY;
    if (em > 0 && std::isfinite(em) && std::isfinite(baseline)) {
      p.save();
      p.translate(along, baseline);
      // Stroke and fill with a 1-pixel outline, whatever the border set before.
      PaintText(p, face, seg->GetResText(), em, seg->GetFontColor(), 1.0, false);
      p.restore();
    }
    // The advance is the measured width, the same measure TotalWidth was aligned by. It is added
    // for a skipped run too, so the runs after it keep their places.
    along += PaperToDrawX(drw, seg->BaseWidth());
  }
  p.restore();
}

// The units are mixed on purpose of the callee: anchor and box arrive in device pixels, while
// module size and padding go in as the item holds them, unscaled.
TCodeGridPlace TPNDPolyText::GridPlace(QPointF aAnchor, double aBoxW, double aBoxH) const {
  TCodeGridPlace g;
  g.anchor = aAnchor;
  g.moduleW = GetBarWidth();
  g.moduleH = GetBarHeight();
  g.padX = GetPaddingX();
  g.padY = GetPaddingY();
  g.boxW = aBoxW;
  g.boxH = aBoxH;
  g.horz = fHorzAlign;
  g.vert = fVertAlign;
  g.angle = fAngle;
  return g;
}

// ---- Paper ----

void TPNDPolyText::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  switch (fType) {
    case PT::poText: PrintText(drw); break;
    case PT::poBarcode: PrintBarcode(drw); break;
    case PT::poQR:
    case PT::poDataMatrix: PrintMatrix(drw); break;
  }
}

// Works in two passes, because the alignment needs the width of the row before the first run can
// be placed. The first pass collects and measures the runs, the second paints them.
void TPNDPolyText::PrintText(TPNDDraw& drw) {
  const float PX = drw.BasePtoX(GetPaddingX()), PY = drw.BasePtoY(GetPaddingY());
  // Holds pointers to the item's segments and to faces from PaintFace. Several faces are held at
  // once, so a reference from PaintFace has to stay valid through later calls of it.
  struct TRun {
    const TPNDDataPoly* seg;
    const TPaintFace* face;
    std::string text;
    double em, width, height;
  };
  std::vector<TRun> runs;
  runs.reserve(fItems.size());
  double width = 0, height = 0;
  for (const auto& seg : fItems) {
    TRun r{seg.get(), &PaintFace(seg->GetFontName(), seg->GetBold(), seg->GetItalic()), seg->GetResText(),
           PrintEm(drw, *seg), 0, PaperToDrawY(drw, seg->BaseHeight())};
    r.width = r.em > 0 && std::isfinite(r.em) ? PaintTextWidth(*r.face, r.text, r.em) : 0;
    // A bound segment is measured afresh in the printer's font; the others keep their measurement.
    width += seg->GetField().empty() ? PaperToDrawX(drw, seg->BaseWidth()) : r.width;
    height = std::max(height, r.height);
    runs.push_back(std::move(r));
  }
  width += 2.0 * PX;
  height += 2.0 * PY;
  const QPointF anchor = GPPointF(drw, GetPoint(1));
  float x = static_cast<float>(anchor.x()), y = static_cast<float>(anchor.y());
  TRectF rect = TRectF::Create(x, y, x + static_cast<float>(width), y + static_cast<float>(height));
  // Turns and aligns the frame rectangle in place and also writes the text's start into x and y,
  // so it is needed even when no frame is printed.
  AlignRectPad(rect, fHorzAlign, fVertAlign, PX, PY, fAngle, x, y);
  if (GetPenWidth() > 0 || fFill)
    PrintTextBox(drw, *this, *this, QRectF(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom)),
                 GetRadioMM());
  // The frame is out by now; without a painter, or with a start that is not finite, the runs are
  // left out.
  if (drw.aC == nullptr || !std::isfinite(x) || !std::isfinite(y)) return;
  drw.ResetMatrix(drw.State);
  QPainter& p = *drw.aC;
  p.save();
  p.translate(std::nearbyint(x), std::nearbyint(y));
  p.rotate(-90.0 * QuarterTurns(fAngle));
  double along = 0;
  for (const TRun& r : runs) {
    // A run 21 pixels high starts at 0 for top, at -10 for centre (10.5 rounds to the even 10) and
    // at -21 for bottom. The padding is not subtracted here, unlike in Draw, since AlignRectPad
    // was given it.
    double top = 0;
    if (fVertAlign == TQZLVertAlign::vaCenter) top = -std::nearbyint(r.height / 2);
    if (fVertAlign == TQZLVertAlign::vaBottom) top = -std::nearbyint(r.height);
    if (r.em > 0 && std::isfinite(r.em)) {
      p.save();
      // Placed by its top: the baseline lies one ascent lower.
      p.translate(along, top + r.em * FaceAscent(*r.face));
      PaintText(p, *r.face, r.text, r.em, r.seg->GetFontColor(), 0, r.seg->GetUnderline());
      p.restore();
    }
    along += r.width;
  }
  p.restore();
  drw.ResetMatrix(drw.State);
}

void TPNDPolyText::PrintBarcode(TPNDDraw& drw) {
  // A bound item takes its current value, another the stored one. The reference below and the
  // lambda both look into this object, so it must live as long as they do.
  const TCodeValue code = GetIsData() ? CodeValue() : StoredCode();
  const std::string& value = code.bytes;
  // Named as typed; a value Windows-1252 cannot hold is never encoded.
  const auto refuse = [&] { ThrowCodeNotEncodable(TBarcode::SymbologyName(fCodeType), CodeValueText(code)); };
  if (!CodeIsValid(code)) refuse();
  try {
    // Prepared, patterned and sized here: the item keeps the sizes of its stored code.
    std::string prepared, pattern;
    // A copy, so whatever PrepareCode does with the subset choice stays out of the item.
    TQZL128AutoType subsets = f128Auto;
    PrepareCode(value, prepared, pattern, subsets);
    // A draw scale of zero or less counts as 1. The product saturates and is then clamped, so an
    // extreme width cannot wrap round to a negative one.
    const int64_t scale = drw.DrawScale > 0 ? drw.DrawScale : 1;
    const int32_t D = ClampToInt32(SatMul(BarCodeWidthOf(pattern, true, 0), scale));
    // Bars 10 mm high with digits of 3 mm make a frame 13 mm high, to which the padding is added
    // above and below.
    const float heightMM = GetBarHeight() + (fShowNumber ? GetFontHeight() : 0.0f);
    const float PX = drw.BasePtoX(GetPaddingX()), PY = drw.BasePtoY(GetPaddingY());
    if (GetPenWidth() > 0 || fFill) {
      const QPointF anchor = GPPointF(drw, GetPoint(1));
      float x = static_cast<float>(anchor.x()), y = static_cast<float>(anchor.y());
      TRectF rect = TRectF::Create(x, y, x + static_cast<float>(BaseToPrintX(drw, D)),
                                   y + drw.BasePtoY(heightMM) + 2.0f * PY);
      // The frame hangs from the anchor by its top, whatever fVertAlign says. The x and y written
      // here are not used further: the bars are placed from GetPoint(1) again.
      AlignRectPad(rect, fHorzAlign, TQZLVertAlign::vaTop, PX, PY, fAngle, x, y);
      PrintTextBox(drw, *this, *this, QRectF(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom)),
                   GetRadioMM());
    }
    GPDrawBarcode(drw, *this, GetPoint(1), fColor, D, 0, fRatio, prepared, pattern);
  } catch (const EPondari&) {
    // A value the symbology cannot lay out is not printed.
    refuse();
  }
}

void TPNDPolyText::PrintMatrix(TPNDDraw& drw) {
  TCodeBars bars;
  const std::string text = MatrixText();
  // Encoding comes before any painting, so a refused text leaves not even its frame on the paper.
  if (!EncodeBars(text, bars)) ThrowCodeNotEncodable(MatrixKindName(), text);
  const int64_t scale = QZLab().Measure().DrawScale();
  const double boxW = BaseToPrintX(drw, SatMul(BarCodeWidthOf(std::string(), true, bars.modulesX), scale));
  const double boxH = BaseToPrintY(drw, SatMul(BarCodeHeightOf(bars.rows), scale));
  const QPointF anchor = GPPointF(drw, GetPoint(1));
  if (GetPenWidth() > 0 || fFill) {
    TRectF back = TRectF::Create(static_cast<float>(anchor.x()), static_cast<float>(anchor.y()),
                                 static_cast<float>(anchor.x() + boxW), static_cast<float>(anchor.y() + boxH));
    // This aligned rectangle serves the frame alone. The grid gets the unaligned anchor and box
    // with the alignment and angle, so the two must be given the same sizes to coincide.
    AlignRectF(back, fHorzAlign, fVertAlign, fAngle);
    PrintTextBox(drw, *this, *this, QRectF(QPointF(back.Left, back.Top), QPointF(back.Right, back.Bottom)),
                 GetRadioMM());
  }
  GPPaintCodeBars(drw, GridPlace(anchor, boxW, boxH), bars, fColor);
}

}  // namespace pnd
