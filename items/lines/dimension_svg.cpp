// The SVG elements of a dimension: extension lines, the dimension line or arc, the heads and the
// text, each one entry of the item's list. Heads of kind ttNone stay as empty entries, so that the
// entries keep their places whatever the style.
#include <cmath>
#include <numbers>

#include "document/dim_style.h"
#include "foundation/draw2d.h"
#include "foundation/svg_text.h"
#include "foundation/svg_writers.h"
#include "items/lines/dimension.h"
#include "items/lines/line_common.h"

namespace pnd {

void TPNDBaseDim::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                           float Factor, bool attrID) const {
  const TPNDDimStyle& s = *fDimStyle;
  auto n = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const std::string id = GetAttrID(attrID);
  auto line = [&](int a, int b, bool withId) {
    svg.push_back(lines::SVGLineElement(*this, a, b, s.DimColor(), s.DimPenWidth(), s.DimLineType(), ExportType,
                                        Factor, withId ? id : std::string()));
  };
  auto head = [&](float tipX, float tipY, float x1, float y1) {
    svg.push_back(SVGTerminator(s.HeadType(), ExportType, s.HeadColor(), tipX, tipY, x1, y1, GetPenWidth(), Factor,
                                s.HeadSize(), s.FillColor(), s.ArrowOpen(), false));
  };
  auto headAt = [&](int tip, int from) { head(GetPointMMX(tip), GetPointMMY(tip), GetPointMMX(from), GetPointMMY(from)); };
  const float fontSize = static_cast<float>(s.FontHeight() * fRatio);
  // The text's y names the edge aBaseline; the file carries the baseline itself, moved along the
  // text's own vertical (inside its rotation, which keeps its centre).
  auto text = [&](float x, float y, TSVGBaseline aBaseline, const std::string& aTransform) {
    if (fDText.empty()) return;
    svg.push_back("<text x=\"" + n(x) + "\" y=\"" + n(SVGBaselineY(y, aBaseline, fontSize, fFace)) +
                  "\" font-family=\"" + SVGFontFamily(s.FontName(), fFace, fDText) + SVGFontStyle(s.Bold(), s.Italic(), false) +
                  "\" font-size=\"" + n(fontSize) + "\" " + SVGFill(s.FontColor(), true) + " xml:space=\"preserve\" " +
                  " text-anchor=\"middle\" " + aTransform + SVGNoKerning() + ">" +
                  SVGTextRun(fDText, x, TSVGAnchor::saMiddle, fontSize, fFace, n) + "</text>");
  };
  auto rotation = [&](float aRadians, float cx, float cy) {
    return " transform=\"rotate(" + SVGDegrees(aRadians) + " " + n(cx) + " " + n(cy) + ")\"";
  };

  switch (fDimType) {
    case TQZDimType::dmtRadial1:
    case TQZDimType::dmtDiameter1: {
      line(1, 2, true);
      line(3, 4, false);
      if (fDimType == TQZDimType::dmtDiameter1) headAt(1, 2);
      headAt(2, 1);
      const float x1 = GetPointMMX(1), y1 = GetPointMMY(1), x2 = GetPointMMX(2), y2 = GetPointMMY(2);
      float a = std::atan2(y2 - y1, x2 - x1);
      if (std::fabs(a) > std::numbers::pi_v<float> / 2) a += std::numbers::pi_v<float>;
      const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
      // Half the text's height beside the line, a quarter turn clockwise of its direction.
      const float h = fontSize;
      text(cx - h / 2 * std::sin(a), cy + h / 2 * std::cos(a), TSVGBaseline::sbCentral, rotation(a, cx, cy));
      break;
    }
    case TQZDimType::dmtRadial2:
    case TQZDimType::dmtDiameter2:
      line(3, 2, true);
      line(3, 4, false);
      headAt(2, 3);
      // On the shoulder.
      text((GetPointMMX(3) + GetPointMMX(4)) / 2, GetPointMMY(3), TSVGBaseline::sbTextAfterEdge, "");
      break;
    case TQZDimType::dmtAngle: {
      const TQZLPto p5 = GetPoint(5), p6 = GetPoint(6), p7 = GetPoint(7);
      int64_t cx = 0, cy = 0, r = 0;
      double start = 0, end = 0, sweep = 0;
      bool cw = false;
      if (TDraw2D::ArcThreePoints(p5.bX, p5.bY, p7.bX, p7.bY, p6.bX, p6.bY, cx, cy, r, start, end, sweep, cw)) {
        const std::string radius = n(GetValMM(r));
        svg.push_back("<path" + id + " d=\"M " + n(ArcPointMMX(static_cast<float>(start), r, cx)) + "," +
                      n(ArcPointMMY(static_cast<float>(start), r, cy)) + " A " + radius + "," + radius + " 0 " +
                      (std::fabs(sweep) <= std::numbers::pi ? "0" : "1") + "," + (cw ? "1" : "0") + " " +
                      n(ArcPointMMX(static_cast<float>(end), r, cx)) + "," +
                      n(ArcPointMMY(static_cast<float>(end), r, cy)) + "\" " + SVGStroke(s.DimColor()) +
                      " fill=\"none\" stroke-width=\"" +
                      SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, s.DimPenWidth(), Factor) + "\"" +
                      SVGDashArray(s.DimLineType()) + "/>");
        const float size = s.HeadSize();
        for (int i : {5, 6}) {
          const double d = HeadDirection(GetPoint(i), cx, cy, cw);
          const float x = GetPointMMX(i), y = GetPointMMY(i);
          head(x, y, x + static_cast<float>(std::cos(d)) * size, y + static_cast<float>(std::sin(d)) * size);
        }
      }
      text(GetValMM(fTxtX), GetValMM(fTxtY), TSVGBaseline::sbCentral, "");
      break;
    }
    default: {
      svg.push_back(lines::SVGLineElement(*this, 3, 7, s.ExtColor(), s.ExtPenWidth(), s.ExtLineType(), ExportType,
                                          Factor, id));
      svg.push_back(lines::SVGLineElement(*this, 4, 8, s.ExtColor(), s.ExtPenWidth(), s.ExtLineType(), ExportType,
                                          Factor, id));
      if (IsSplit()) {
        line(5, 9, false);
        line(10, 6, false);
      } else {
        line(5, 6, true);
      }
      headAt(5, 6);
      headAt(6, 5);
      const float cx = (GetPointMMX(5) + GetPointMMX(6)) / 2, cy = (GetPointMMY(5) + GetPointMMY(6)) / 2;
      text(cx, cy, lines::TextPosBaseline(s.TextPos()), rotation(fAngleText, cx, cy));
      break;
    }
  }
}

}  // namespace pnd
