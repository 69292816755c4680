/*
 * Lays out a table's title, header, row and footer texts and paints the result on the screen
 * canvas or on paper. Recalc measures each text in its own font and stores the wrapped lines,
 * heights and font metrics in the table and its columns; in the print pass it also fixes where
 * every band ends. Draw and Print fill the table with data where needed and hand it to one shared
 * painting routine, which reads those stored records and line positions and measures nothing
 * again. The measuring calls share one current font, so a font must be set immediately before the
 * text that uses it is laid out.
 */
#include "render/table_component.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/rounding.h"
#include "foundation/utf16_cursor.h"
#include "items/text/text_common.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/text/text_shape.h"
#include "render/shape_painters.h"
#include "render/text/text_measure.h"

namespace pnd {

namespace {

// Metrics of one band's font, kept together so that they can be copied into the title or a column
// after its text has been laid out.
struct TCellFont {
  int32_t asc = 0, des = 0, und = 0;
  double ratio = 1.0;
};

// Besides returning the metrics, this leaves the font selected for the next CalcTxtPts call, so
// callers must not measure another font in between. A ratio that is zero, negative, NaN or
// infinite becomes 1, because the text size is later multiplied by it.
TCellFont MeasureFont(const std::string& aName, int32_t aHeight, bool aBold, bool aItalic) {
  TCellFont f;
  int32_t lh = 0;
  TPNDCalc::FontSettings(aName, aHeight, aBold, aItalic, f.asc, f.des, f.und, lh, f.ratio);
  if (!(f.ratio > 0) || !std::isfinite(f.ratio)) f.ratio = 1.0;
  return f;
}

// The column's share of the table width in base units: 25 percent of 80000 gives 20000. The value
// is clamped before rounding so that a huge product stays within range, then saturated to 32 bits;
// a result that is not finite gives width 0.
int32_t ColumnWidth(const TPNDBaseTable& t, const TPNDColumn& c) {
  const long double w = static_cast<long double>(t.BaseScaleWidth()) * c.Percent() / 100.0L;
  return std::isfinite(static_cast<double>(w)) ? ClampToInt32(Round(std::clamp(w, -4.0e9L, 4.0e9L))) : 0;
}

// A row cell's text laid out in the font last set: wrapped rows grow to their text, the others
// keep the row height and keep the lines that fit.
TQZLRowCol LayoutRow(const TPNDBaseTable& t, const TPNDColumn& c, int32_t colW, const std::string& aText) {
  const TPNDColumnRow& cell = c.ColumnRow();
  TQZLRowCol r{t.RowHeight(), {}, aText, true, TQZLRowType::rwRow};
  const int32_t padX = t.GetBasePadX(), padY = t.GetBasePadY();
  // Padding is taken off both sides: a column of 10000 with a padding of 500 leaves 9000 for the
  // text. The sum runs in 64 bits and saturates, so extreme sizes cannot wrap around.
  const int32_t w = ClampToInt32(SatSub(colW, 2 * int64_t{padX}));
  if (cell.WrapText()) {
    // Height 0 is passed here because the text decides the height; the returned need then raises
    // the row, but never lowers it below the nominal row height.
    const int32_t need = TPNDCalc::CalcTxtPts(aText, r.aLines, w, 0, padX, padY, cell.HorzAlign(),
                                              cell.VertAlign(), cell.Interline());
    r.aHeight = std::max(need, t.RowHeight());
  } else {
    TPNDCalc::CalcTxtPts(aText, r.aLines, w, ClampToInt32(SatSub(t.RowHeight(), 2 * int64_t{padY})), padX, padY,
                         cell.HorzAlign(), cell.VertAlign(), cell.Interline());
  }
  return r;
}

// ---- Painting on both back ends ----

// Band fills, lines and texts of one pass: on the screen canvas or on paper.
class TTablePainter {
 public:
  // The corners are converted to device pixels once, here, so the table's points and the context's
  // transform must be final before a painter is built. It keeps references to both, which must
  // outlive it.
  TTablePainter(TPNDDraw& drw, const TPNDBaseTable& t, bool aPaper) : d(drw), t(t), paper(aPaper) {
    p1 = t.GetPoint(1);
    const TQZLPto p2 = t.GetPoint(2);
    const QPointF c1 = Pt(p1), c2 = Pt(p2);
    x1 = c1.x();
    y1 = c1.y();
    x2 = c2.x();
    y2 = c2.y();
  }

  // A line position (table coordinates below point 1) in device pixels, converted as the corners.
  double Y(int32_t aPos) const { return Pt(TQZLPto{p1.bX, SatAdd(p1.bY, aPos)}).y(); }

  // The colour reaches the drawing call through the context. On the screen the whole shared paint
  // is replaced, which also discards a stroke set up earlier, so fills must come before
  // StrokeSetup. The corners may be given in either order.
  void Fill(double l, double tp, double r, double b, TAlphaColor c) {
    QPainterPath path;
    path.addRect(QRectF(QPointF(l, tp), QPointF(r, b)).normalized());
    if (paper) {
      d.aB.color = c;
      GPFillPath(d, path);
    } else {
      d.kP = TSkPaint{};
      d.kP.antiAlias = true;
      d.kP.style = TSkPaint::TStyle::Fill;
      d.kP.color = c;
      SkDrawPath(d, path);
    }
  }

  // Must run before Line, Rect or StrokeWidth, which take colour and width from the context. On
  // paper the line is at least one device pixel wide, so thin grids do not vanish.
  void StrokeSetup(TAlphaColor c, float aWidthMM) {
    if (paper) {
      d.aP = TGPPen{};  // always solid, whatever a previous item left
      d.aP.color = c;
      d.aP.width = std::max(d.DrawBasePtoX(aWidthMM), 1.0f);
    } else {
      d.kP = TSkPaint{};
      d.kP.antiAlias = true;
      d.kP.style = TSkPaint::TStyle::Stroke;
      d.kP.color = c;
      d.kP.strokeWidth = MMToDrawY(d, aWidthMM);
    }
  }
  float StrokeWidth() const { return paper ? d.aP.width : d.kP.strokeWidth; }

  void Line(double ax, double ay, double bx, double by) {
    if (paper) GPDrawLine(d, static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx), static_cast<float>(by));
    else SkDrawLine(d, static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx), static_cast<float>(by));
  }

  void Rect(double l, double tp, double r, double b) {
    if (paper) {
      GPDrawRect(d, static_cast<float>(l), static_cast<float>(tp), static_cast<float>(r - l), static_cast<float>(b - tp));
    } else {
      // On the screen the left and top edges move inwards by half the stroke: with a width of 2
      // and a left side at 10, the line is centred on 11 and covers 10 to 12. The right and bottom
      // edges stay centred on their coordinates.
      const double s = StrokeWidth() / 2;
      QPainterPath path;
      path.addRect(QRectF(QPointF(l + s, tp + s), QPointF(r, b)));
      SkDrawPath(d, path);
    }
  }

  // The laid-out lines of aText from the band origin (ax, ay): screen texts with a 1-pixel glyph
  // outline and no underline, printed texts at a whole-pixel height, underlined by the font.
  void Text(const std::string& aText, const TxtLines& aLines, double ax, double ay, const std::string& aFont,
            bool aBold, bool aItalic, bool aUnderline, float aHeightMM, double aRatio, int32_t aAscent,
            TAlphaColor aColor) {
    if (aText.empty() || aLines.empty()) return;
    QPainter* painter = paper ? d.aC : d.kC;
    if (painter == nullptr) return;
    const TPaintFace& face = PaintFace(aFont, aBold, aItalic);
    double em = static_cast<double>(aHeightMM) * d.MMyToPto * aRatio;
    // Truncation can bring a tiny printed text to 0, as with 0.9 pixels; the next check then drops
    // it.
    if (paper) em = std::trunc(em);
    if (!std::isfinite(em) || em <= 0 || !std::isfinite(ax) || !std::isfinite(ay)) return;
    // Paper derives the ascent from the truncated size, so baseline and glyphs agree; the screen
    // scales the ascent that Recalc stored in base units.
    const double asc = paper ? em * FaceAscent(face) : static_cast<double>(aAscent) * d.BDpiy;
    const TWrappedLines lines(aText);
    for (const TQZLTxtInf& line : aLines) {
      const TWrappedLine s = lines.Line(line);
      if (s.text.empty()) continue;
      double x = 0, y = 0;
      if (paper) {
        // On paper the band origin is rounded to a whole pixel and the line offset is converted
        // separately, while the screen keeps fractions in both.
        x = TQZLPto::GetDraw(ClampToInt32(line.bX), d.Dpix) + std::nearbyint(ax);
        y = TQZLPto::GetDraw(ClampToInt32(line.bY), d.Dpiy) + std::nearbyint(ay);
      } else {
        x = ax + static_cast<double>(line.bX) * d.BDpix;
        y = ay + static_cast<double>(line.bY) * d.BDpiy;
      }
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      painter->save();
      // Line positions mark the top of the text, whereas the glyphs are placed on their baseline,
      // hence the added ascent.
      painter->translate(x, y + asc);
      PaintText(*painter, face, s.text, em, aColor, paper ? 0.0 : 1.0, paper && aUnderline, false, s.direction);
      painter->restore();
    }
  }

  TPNDDraw& d;
  const TPNDBaseTable& t;
  bool paper;
  TQZLPto p1;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

 private:
  QPointF Pt(const TQZLPto& p) const { return paper ? GPPointF(d, p) : SkPoint(d, p); }
};

// Puts the table's layout back when a pass ends, also when the data refuse a value.
class TWorkGuard {
 public:
  // The state is saved at construction, so the guard has to be created before FillData or anything
  // else that changes the layout. The destructor restores it on early returns and exceptions too;
  // copying is barred because a second guard would restore the same state again.
  explicit TWorkGuard(TPNDBaseTable& t) : fTable(t), fSaved(t.SaveWork()) {}
  ~TWorkGuard() { fTable.RestoreWork(*fSaved); }
  TWorkGuard(const TWorkGuard&) = delete;
  TWorkGuard& operator=(const TWorkGuard&) = delete;

 private:
  TPNDBaseTable& fTable;
  std::unique_ptr<TPNDBaseTable::TWorkState> fSaved;
};

// Paints from back to front: background, title, header, rows, footer, grid, border. The order
// matters, since the row fills run down to the last line and the footer fill has to cover them,
// and the lines must lie over all fills.
void PaintTable(TTablePainter& P) {
  const TPNDBaseTable& t = P.t;
  const bool label = t.DrawState() == TQZLDrawState::dsLabel;
  const int count = t.LineCount();
  // The last line position is the bottom edge of the whole table, which may differ from the second
  // corner when the rows set the height.
  const int32_t last = t.GetLinePos(count - 1);
  const double yLast = P.Y(last), aW = P.x2 - P.x1;
  if (!std::isfinite(yLast) || !std::isfinite(aW) || !std::isfinite(P.y1)) return;
  if (t.GetFilled() && t.BackAlpha() != 0) P.Fill(P.x1, P.y1, P.x2, yLast, t.GetBackColor());

  const TPNDBaseTitle& title = t.Title();
  // T is the bottom of the title and TH the bottom of the header, both measured from the first
  // point. A hidden title counts as 0, so the header moves up to the top edge.
  const int32_t T = title.Visible() ? t.ScaledLength(title.BaseHeight()) : 0;
  const int32_t TH = ClampToInt32(SatAdd(T, t.ScaledLength(t.HeaderHeight())));
  if (title.Visible() && T > 0) {
    if (title.FillBackground()) P.Fill(P.x1, P.y1, P.x2, P.Y(T), title.BackColor());
    P.Text(title.Text(), title.Lines(), P.x1, P.y1, title.FontName(), title.Bold(), title.Italic(), title.Underline(),
           title.FontHeight(), title.Ratio(), title.BaseAscent(), title.FontColor());
  }
  // Column widths on the device are taken as fractions of the drawn width, without rounding: 30
  // percent of 200 pixels is 60. Header, rows, footer and grid add up the same values, so their
  // column edges coincide.
  auto cw = [&](const TPNDColumn& c) { return static_cast<double>(c.Percent()) * aW / 100.0; };
  const int n = t.ColumnCount();
  if (t.HeaderHeight() > 0) {
    double ax = P.x1;
    const double top = P.Y(T), bottom = P.Y(TH);
    for (int i = 1; i <= n; ++i) {
      const TPNDColumn& c = *t.GetColumn(i);
      const TPNDColumnHeader& h = c.ColumnHead();
      if (h.Visible()) {
        if (h.FillBackground()) P.Fill(ax, top, ax + cw(c), bottom, h.BackColor());
        // A column's records are numbered by band: 0 is the header, 1 the row shown in the label
        // design, 2 the footer, and printed row j is j + 2. The font metrics use 1 for header, 2
        // for rows and 3 for footer.
        const TQZLRowCol& r = c.LineRecord(0);
        P.Text(r.aTxt, r.aLines, ax, top, h.FontName(), h.Bold(), h.Italic(), h.Underline(), h.FontHeight(),
               c.RatFont(1), c.AscFont(1), h.FontColor());
      }
      ax += cw(c);
    }
  }
  {
    double ax = P.x1;
    for (int i = 1; i <= n; ++i) {
      const TPNDColumn& c = *t.GetColumn(i);
      const TPNDColumnRow& cell = c.ColumnRow();
      double ay = P.Y(TH);
      if (cell.FillBackground()) P.Fill(ax, ay, ax + cw(c), yLast, cell.BackColor());
      auto text = [&](int aRecord) {
        const TQZLRowCol& r = c.LineRecord(aRecord);
        P.Text(r.aTxt, r.aLines, ax, ay, cell.FontName(), cell.Bold(), cell.Italic(), cell.Underline(),
               cell.FontHeight(), c.RatFont(2), c.AscFont(2), cell.FontColor());
      };
      if (label) {
        if (t.RowHeight() > 0 && count > 1) text(1);
      } else {
        for (int j = 1; j <= t.PrintCount(); ++j) {
          text(j + 2);
          // The line below row j is the top of row j + 1, so rows of different heights need no
          // height lookup here.
          ay = P.Y(t.GetLinePos(t.RowLine(j)));
        }
      }
      ax += cw(c);
    }
  }
  if (t.FooterHeight() > 0 && count >= 2) {
    double ax = P.x1;
    // The footer lies between the last two lines, which is why at least two must exist.
    const double top = P.Y(t.GetLinePos(count - 2));
    for (int i = 1; i <= n; ++i) {
      const TPNDColumn& c = *t.GetColumn(i);
      const TPNDColumnFooter& f = c.ColumnFoot();
      if (f.FillBackground()) P.Fill(ax, top, ax + cw(c), yLast, f.BackColor());
      if (f.Footer() != TQZLFooter::foNone) {
        const TQZLRowCol& r = c.LineRecord(2);
        P.Text(r.aTxt, r.aLines, ax, top, f.FontName(), f.Bold(), f.Italic(), f.Underline(), f.FontHeight(),
               c.RatFont(3), c.AscFont(3), f.FontColor());
      }
      ax += cw(c);
    }
  }
  const TPNDGrid grid = t.GridType();
  if (grid != TPNDGrid::gtNone) {
    P.StrokeSetup(t.GridColor(), t.GridWidth());
    if (grid == TPNDGrid::gtVert || grid == TPNDGrid::gtBoth) {
      double acc = 0;
      // Column separators start below a visible title, which spans all columns, and only the n - 1
      // inner edges are drawn; the outer ones belong to the border.
      const double top = title.Visible() ? P.Y(T) : P.y1;
      for (int i = 1; i < n; ++i) {
        acc += cw(*t.GetColumn(i));
        P.Line(P.x1 + acc, top, P.x1 + acc, yLast);
      }
    }
    if (grid == TPNDGrid::gtHorz || grid == TPNDGrid::gtBoth) {
      const double s = P.paper ? 0.0 : P.StrokeWidth() / 2.0;
      // The bottom line is left to the border: with 4 lines, positions 0, 1 and 2 are drawn.
      for (int w = 1; w < count; ++w) {
        const double y = P.Y(t.GetLinePos(w - 1));
        P.Line(P.x1 + s, y, P.x2 - s, y);
      }
    }
  }
  if (t.GetPenWidth() > 0) {
    P.StrokeSetup(t.GetColor(), t.GetPenWidth());
    P.Rect(P.x1, P.y1, P.x2, yLast);
  }
}

}  // namespace

TPNDTable::TPNDTable(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseTable(aOwner, aPreview) {}

TPNDTable::TPNDTable(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer) : TPNDBaseTable(aOwner, aPreview, aLayer) {}

// Every pass lays out title, header and footer texts; only the print pass goes on to the detail
// rows and places all lines itself. The base class recalculates first, as the sizes used here come
// from it.
void TPNDTable::Recalc(uint16_t aReason) {
  TPNDBaseTable::Recalc(aReason);
  TPNDBaseTitle& title = *fTitle;
  if (title.Visible()) {
    const TCellFont f = MeasureFont(title.FontName(), title.BaseFontHeight(), title.Bold(), title.Italic());
    title.SetBaseSize(0, f.asc, f.des, f.ratio);
    TxtLines lines;
    TPNDCalc::CalcTxtPts(title.Text(), lines, ClampToInt32(BaseScaleWidth()), title.BaseHeight(), 0, 0,
                         title.HorzAlign(), title.VertAlign(), title.Interline());
    title.SetLines(lines);
  }
  const bool printing = aReason == 5;
  CalcLinePos(true, printing);
  const int32_t T = title.Visible() ? ScaledLength(title.BaseHeight()) : 0;
  const int32_t top = ClampToInt32(SatAdd(T, ScaledLength(fHeader)));
  if (printing) {
    if (title.Visible()) SetLinePos(0, T);
    if (fHeader > 0) SetLinePos(title.Visible() ? 1 : 0, top);
  }
  const int n = ColumnCount();
  // Outside printing, fUpdate may name a single column to lay out again; -1 means all of them. The
  // print pass ignores it.
  const bool all = printing || fUpdate == -1;
  for (int i = 1; i <= n; ++i) {
    if (!all && i != fUpdate) continue;
    TPNDColumn& c = *GetColumn(i);
    if (!printing) c.ResetPrint();
    const int32_t colW = ColumnWidth(*this, c);
    const TPNDColumnHeader& h = c.ColumnHead();
    if (h.Visible()) {
      const TCellFont f = MeasureFont(h.FontName(), h.BaseFontHeight(), h.Bold(), h.Italic());
      TQZLRowCol r{fHeader, {}, h.Text(), true, TQZLRowType::rwHead};
      TPNDCalc::CalcTxtPts(r.aTxt, r.aLines, colW, fHeader, 0, 0, h.HorzAlign(), h.VertAlign(), h.Interline());
      c.SetData(0, r);
      c.FontSettings(1, f.asc, f.des, f.und, f.ratio);
    }
    const TPNDColumnRow& row = c.ColumnRow();
    const TCellFont rf = MeasureFont(row.FontName(), row.BaseFontHeight(), row.Bold(), row.Italic());
    // The record's own text is laid out again and only its lines and height change. In printing
    // the detail records from 3 on are laid out further down instead.
    if (!printing) c.SetData(1, LayoutRow(*this, c, colW, c.LineRecord(1).aTxt));
    c.FontSettings(2, rf.asc, rf.des, rf.und, rf.ratio);
    const TPNDColumnFooter& foot = c.ColumnFoot();
    if (foot.Footer() != TQZLFooter::foNone) {
      const TCellFont f = MeasureFont(foot.FontName(), foot.BaseFontHeight(), foot.Bold(), foot.Italic());
      TQZLRowCol r{fFooter, {}, c.LineRecord(2).aTxt, true, TQZLRowType::rwFoot};
      TPNDCalc::CalcTxtPts(r.aTxt, r.aLines, ClampToInt32(SatSub(colW, 2 * int64_t{fPaddingX})),
                           ClampToInt32(SatSub(fFooter, 2 * int64_t{fPaddingY})), fPaddingX, fPaddingY,
                           foot.HorzAlign(), foot.VertAlign(), 1.0f);
      c.SetData(2, r);
      c.FontSettings(3, f.asc, f.des, f.und, f.ratio);
    }
  }
  if (!printing) return;

  // Detail rows, row by row over all columns.
  const int64_t height = SatSub(GetPoint(2).bY, GetPoint(1).bY);
  int64_t avail = fFixedSize ? height
                             : SatSub(QZLab().Measure().GetSize(TQZLMeasureType::mtLabelHeight, true), GetPoint(1).bY);
  // What remains is the room for detail rows: a height of 50000 with a header of 6000, a footer of
  // 4000 and a title of 5000 leaves 35000 at scale 1.
  avail = SatSub(avail, SatAdd(ScaledLength(fHeader), ScaledLength(fFooter)));
  if (title.Visible()) avail = SatSub(avail, ScaledLength(title.BaseHeight()));
  // Positions the footer top and the last line take after the last row's line.
  const int after = fFixedSize ? 2 : 1;
  int64_t rows = 0;
  std::vector<TQZLRowCol> cells(static_cast<size_t>(n));
  std::vector<int32_t> widths(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) widths[static_cast<size_t>(i - 1)] = ColumnWidth(*this, *GetColumn(i));
  for (int j = 1; j <= fPrintCount; ++j) {
    const int line = RowLine(j);
    // A row is accepted only if its line and the closing lines after it still have a place in the
    // line table.
    bool fits = line + after < kMaxLines;
    int64_t rowH = fRow;
    if (fits) {
      for (int i = 1; i <= n; ++i) {
        const TPNDColumn& c = *GetColumn(i);
        const TPNDColumnRow& cell = c.ColumnRow();
        // The result is not needed; the call selects this column's font for LayoutRow, as
        // neighbouring columns may use others.
        MeasureFont(cell.FontName(), cell.BaseFontHeight(), cell.Bold(), cell.Italic());
        const size_t k = static_cast<size_t>(i - 1);
        cells[k] = LayoutRow(*this, c, widths[k], c.LineRecord(j + 2).aTxt);
        // The tallest cell sets the height of the whole row, with the nominal row height as the
        // minimum.
        rowH = std::max<int64_t>(rowH, cells[k].aHeight);
      }
      fits = avail >= SatAdd(rows, ScaledLength(rowH));
    }
    // Cells are stored only after this test, so a row is taken whole or not at all. The first row
    // that does not fit ends the loop, even if a later, shorter one would.
    if (!fits) {
      SetLinePos(line, -1);
      break;
    }
    for (int i = 1; i <= n; ++i) {
      TQZLRowCol& r = cells[static_cast<size_t>(i - 1)];
      r.aHeight = ClampToInt32(rowH);
      GetColumn(i)->SetData(j + 2, r);
    }
    rows = SatAdd(rows, ScaledLength(rowH));
    // Each line is the header's bottom plus all rows so far: with a top of 8000, rows of 5000 and
    // 7000 end at 13000 and 20000.
    SetLinePos(line, ClampToInt32(SatAdd(top, rows)));
  }
  const int k = BandsAbove();
  if (fFixedSize) {
    // A fixed table pins its footer to the bottom of its box: a height of 50000 and a footer of
    // 6000 give lines at 44000 and 50000. Otherwise the footer follows directly below the last
    // row.
    SetLinePos(fPrintCount + k, ClampToInt32(SatSub(height, ScaledLength(fFooter))));
    SetLinePos(fPrintCount + k + 1, ClampToInt32(height));
  } else {
    const int line = RowLine(fPrintCount);
    SetLinePos(line + 1, ClampToInt32(SatAdd(GetLinePos(line), ScaledLength(fFooter))));
  }
}

void TPNDTable::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TWorkGuard guard(*this);
  // In the label and edit states the table is painted as a design, with one sample row per column
  // and no data filled in.
  const bool design = d->State == TQZLDrawState::dsLabel || d->State == TQZLDrawState::dsEdit;
  if (design) {
    fDrawState = TQZLDrawState::dsLabel;
  } else {
    // A filled preview copy shows its own rows; anything else is filled for this pass.
    if (!(FromPreview() && fFilledData)) FillData(true);
    fDrawState = d->State;
  }
  TTablePainter painter(*d, *this, false);
  PaintTable(painter);
  d->kP = TSkPaint{};
}

void TPNDTable::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TWorkGuard guard(*this);
  if (!(FromPreview() && fFilledData)) FillData(true);
  fDrawState = TQZLDrawState::dsPrint;
  // The matrix is reset before the painter is built, because its constructor already converts the
  // corners through this context.
  d->ResetMatrix(d->State);
  TTablePainter painter(*d, *this, true);
  PaintTable(painter);
  // The next item starts with a default pen instead of this table's border or grid pen.
  d->aP = TGPPen{};
}

}  // namespace pnd
