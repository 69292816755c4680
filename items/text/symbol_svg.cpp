// The symbol item's SVG: each definition once as a group in the shared definitions, each placement
// as a reference to it, turned and scaled about the item's point.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "document/base_label.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "foundation/number_format.h"
#include "foundation/svg_text.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/view_transform.h"
#include "items/text/symbol_definition.h"
#include "items/text/symbol_item.h"

namespace pnd {

namespace {

// A non-finite value of a damaged definition is written as 0, so that the file stays well-formed.
float Fin(long double v) {
  // The check comes after the narrowing to float, so a value that is finite as long double but too
  // large for float, such as 1e40, also ends up as 0 and not as "inf" in an attribute.
  const float f = static_cast<float>(v);
  return std::isfinite(f) ? f : 0.0f;
}

// The replay of one definition into the text of its group.
class TSymbolSvgReplay {
 public:
  // The item, the definition and the face callback are kept as references, so they have to live
  // until Run has returned.
  TSymbolSvgReplay(const TPNDBaseSymbol& aItem, const TPNDLibSymbol& aDef, TQZLExportSVG aMode, float aFactor,
                   const std::function<TSVGFace(const std::string&, bool, bool)>& aFace)
      : fItem(aItem), fDef(aDef), fMode(aMode), fFactor(aFactor), fFace(aFace) {
    // The scale is used as a divisor in MM and Text, so anything below 1 is raised to 1.
    fDraw.DrawScale = std::max<int64_t>(1, aItem.QZLab().Measure().DrawScale());
    fConf = SymbolStartConf(*aItem.Layer());
  }

  std::string Run() {
    // Steps are numbered from 1 and their order matters: ApplySymStyle changes fConf for what
    // follows and returns true, and other steps are drawn with the state reached so far. Joined
    // shapes reach fG only through a closing path step, so a path left open at the end adds
    // nothing.
    for (int i = 1; i <= fDef.ItemsCount(); ++i) {
      const TPNDBaseSym& step = *fDef.GetItem(i);
      if (!ApplySymStyle(step, fConf)) VisitSymShape(step, *this);
    }
    return fG;
  }

 private:
  // The shape members are private, and the visitor template calls them from outside the class.
  template <class V>
  friend void pnd::VisitSymShape(const TPNDBaseSym&, V&);

  std::string N(long double v) const { return SVGNumber(fMode, Fin(v), fFactor); }
  // For plain ratios such as the font scale, which must not be multiplied by the export factor as
  // the lengths in N are.
  std::string N1(long double v) const { return SVGNumber(fMode, Fin(v), 1); }
  std::string M(long double v) const { return SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, Fin(v), 1); }
  std::string S() const { return SVGStroke(fConf.fFColor); }
  std::string F() const { return SVGFill(fConf.fBColor, true); }
  std::string D() const { return SVGDashArray(fConf.fLinType); }
  std::string C() const { return SVGLineCap(fConf.fRound); }
  // The placement scales the whole group, pen included. Unless the pen is meant to scale, the
  // width is divided by that scale beforehand: 0.2 at scale 2 is written as 0.1 and appears as 0.2
  // again. A scale of 0 gives a non-finite width, which Fin turns into 0.
  std::string W() const {
    const long double scale = fItem.Scale();
    return M(fConf.fScalePen ? fConf.fPenWidth : fConf.fPenWidth / scale);
  }
  std::string W2() const { return M(fItem.QZLab().BaseValue(fConf.fPenWidth)); }
  // Base points of the definition as paper millimetres, by the definition's own conversion.
  long double MM(long double v) const {
    // With a drawing scale of 2, 5000 base points give 2.5 mm when the definition follows the
    // scale and 5 mm when it does not.
    const long double scale = fDef.FollowsDrawScale() ? static_cast<long double>(fDraw.DrawScale) : 1.0L;
    return v / (1000.0L * scale);
  }
  std::string XY(const TPNDBaseSym& s, int p, const char* sep) const {
    return N(s.PointMMX(p, fDraw)) + sep + N(s.PointMMY(p, fDraw));
  }
  // Asks for the item's own pen, not the running pen of fConf: it decides whether an unfilled
  // shape is outlined at all.
  bool ItemPen() const { return fItem.GetPenWidth() > 0; }

  // The first joined shape of an open path moves to its start.
  bool TakeFirst() {
    // Reads and clears the flag in one go, so each joined shape must call this exactly once; a
    // second call would lose the move to the start.
    const bool first = fConf.fIniPath;
    fConf.fIniPath = false;
    return first;
  }

  void Line(const TPNDSymLine& s) {
    if (fConf.fPath) {
      // Later lines of a path write only their end, because they continue from where the previous
      // shape stopped.
      if (TakeFirst()) fP += " M" + XY(s, 1, " ");
      fP += " L" + XY(s, 2, " ");
      return;
    }
    fG += "<line x1=\"" + N(s.PointMMX(1, fDraw)) + "\" y1=\"" + N(s.PointMMY(1, fDraw)) + "\" x2=\"" +
          N(s.PointMMX(2, fDraw)) + "\" y2=\"" + N(s.PointMMY(2, fDraw)) + "\" " + S() + " stroke-width=\"" + W() +
          "\"" + D() + C() + "/>";
  }

  // Fill-then-outline shapes: the fill piece, or "fill=none" when only outlined.
  bool OpenShape(std::string& aFill) const {
    // The piece starts with the quote that closes the caller's last attribute, so callers append
    // it straight after a number. A false result means there is neither fill nor outline, and the
    // shape is left out.
    if (fConf.fFill) {
      aFill = "\" " + F() + " ";
      return true;
    }
    aFill = "\" fill=\"none\" ";
    return ItemPen();
  }

  void Circle(const TPNDSymCircle& s) {
    std::string fill;
    if (!OpenShape(fill)) return;
    fG += "<circle cx=\"" + N(s.PointMMX(1, fDraw)) + "\" cy=\"" + N(s.PointMMY(1, fDraw)) + "\" r=\"" +
          N(s.PointMMX(3, fDraw)) + fill + S() + " stroke-width=\"" + W() + "\"" + D() + C() + "/>";
  }

  void Ellipse(const TPNDSymEllipse& s) {
    std::string fill;
    if (!OpenShape(fill)) return;
    // The raw fields go through MM because the ellipse has no millimetre accessors; the inherited
    // ones would give 0.
    fG += "<ellipse cx=\"" + N(MM(s.fX1)) + "\" cy=\"" + N(MM(s.fY1)) + "\" rx=\"" + N(MM(s.fRX)) + "\" ry=\"" +
          N(MM(s.fRY)) + fill + S() + " stroke-width=\"" + (fConf.fFill ? W() : W2()) + "\"" + D() + C() + "/>";
  }

  void Rect(const TPNDSymRect& s) {
    const std::string r = s.fRadio != 0 ? " rx=\"" + N(s.PointMMX(3, fDraw)) + "\" " : "";
    // SVG wants a size, not a second corner: corners at 1 mm and 4 mm become x 1 and width 3. Only
    // rx is written for rounding, since SVG uses it for ry too when that is absent.
    std::string head = "<rect x=\"" + N(s.PointMMX(1, fDraw)) + "\" y=\"" + N(s.PointMMY(1, fDraw)) + "\" width=\"" +
                       N(static_cast<long double>(s.PointMMX(2, fDraw)) - s.PointMMX(1, fDraw)) + "\" height=\"" +
                       N(static_cast<long double>(s.PointMMY(2, fDraw)) - s.PointMMY(1, fDraw)) + "\" " + r;
    if (fConf.fFill)
      fG += head + F() + " " + S() + " stroke-width=\"" + W() + "\"" + D() + "/>";
    else
      fG += head + " fill=\"none\" " + S() + " stroke-width=\"" + W() + "\"" + D() + "/>";
  }

  void Poly(const TPNDSymPolyline& s) {
    if (s.NumPoints() < 2) return;
    if (fConf.fPath) {
      // Unlike a line, a joined polyline also writes its first point, which draws a connection
      // from the end of the previous shape if the two do not meet.
      fP += (TakeFirst() ? " M" : " L") + XY(s, 1, " ");
      for (int i = 2; i <= s.NumPoints(); ++i) fP += " L" + XY(s, i, " ");
      return;
    }
    std::string text = s.IsPolygon() ? "<polygon points=\"" : "<polyline points=\"";
    for (int i = 1; i <= s.NumPoints(); ++i) text += (i > 1 ? " " : "") + XY(s, i, ",");
    // Only a closed polygon takes the fill. The other branch has to say fill none, as SVG fills
    // shapes black by default.
    if (s.IsPolygon() && fConf.fFill)
      text += "\" " + F() + " " + S() + " stroke-width=\"" + W2() + "\"" + D() + "/>";
    else
      text += "\" " + S() + " fill=\"none\" stroke-width=\"" + W() + "\"" + D() + C() + "/>";
    fG += text;
  }

  void Arc(const TPNDSymArc& s) {
    const long double r = s.BaseRadio();
    // The start angle is converted from degrees; the end angle already is in radians.
    const long double a0 = s.StartAngle() * std::numbers::pi / 180.0, a1 = s.EndAngle();
    // The ends are computed from the centre in base points and converted last. With the centre at
    // 0,0, a radius of 1000, a start of 90 degrees and no scaling, the start is 0,1.
    const std::string start = N(MM(s.BaseX() + r * std::cos(a0))) + "," + N(MM(s.BaseY() + r * std::sin(a0)));
    const std::string rest = " A " + N(MM(r)) + "," + N(MM(r)) + (s.ClockWise() ? " 0 0,1 " : " 0 0,0 ") +
                             N(MM(s.BaseX() + r * std::cos(a1))) + "," + N(MM(s.BaseY() + r * std::sin(a1)));
    if (fConf.fPath) {
      if (TakeFirst()) fP += " M" + start;
      fP += rest;
      return;
    }
    fG += "<path d=\"M " + start + rest + "\" " + S() + " fill=\"none\" stroke-width=\"" + W() + "\"" + D() + C() + "/>";
  }

  void Bezier(const TPNDSymBezier& s) {
    if (s.NumPoints() < 2) return;
    std::string points;
    // The first point belongs to the move command, so the list for C begins at the second. C takes
    // points in threes: 4 points make one segment, 7 make two.
    for (int i = 2; i <= s.NumPoints(); ++i) points += (i > 2 ? " " : "") + XY(s, i, ",");
    if (fConf.fPath) {
      // Inside a path a later curve starts at the current point, and its own first point is not
      // written.
      fP += TakeFirst() ? " M" + XY(s, 1, " ") + " C " : std::string(" C ");
      fP += points;
      return;
    }
    std::string text = "<path d=\"M " + XY(s, 1, ",") + " C " + points;
    if (s.Close() && fConf.fFill)
      text += " Z\" " + F() + " " + S() + " stroke-width=\"" + W2() + "\"" + D() + "/>";
    else
      text += "\" " + S() + " fill=\"none\" stroke-width=\"" + W() + "\"" + D() + C() + "/>";
    fG += text;
  }

  void Path(const TPNDSymPath& s) {
    if (s.Open()) {
      // Starting over here drops the text of an earlier path that was not closed. From now on
      // lines, polylines, arcs and curves collect in fP, while other shapes still go straight to
      // fG and so lie beneath the path.
      fP = "<path d=\"";
      fConf.fPath = true;
      fConf.fIniPath = true;
      return;
    }
    // A closing step without an open path is ignored, as on screen.
    if (!PathOpen()) return;
    // The path takes the colours, pen and fill in force at the closing step, not those at its
    // opening. Z joins the end to the start even when there is no fill.
    if (fConf.fFill)
      fP += " Z\" " + F() + S() + " stroke-width=\"" + W() + "\"" + D() + C() + "/>";
    else
      fP += " Z\" " + S() + " fill=\"none\" stroke-width=\"" + W() + "\"" + D() + C() + "/>";
    fG += fP;
    fP.clear();
    fConf.fPath = false;
  }
  // The opening step puts the start of the element into fP at once, so a path counts as open
  // before any shape has joined it.
  bool PathOpen() const { return !fP.empty(); }

  void Sector(const TPNDSymSector& s) {
    if (!fConf.fFill && !ItemPen()) return;
    const long double a = static_cast<float>(s.Start() * std::numbers::pi / 180.0);
    const long double b = static_cast<float>(s.Sweep() * std::numbers::pi / 180.0);
    const long double cx = s.PointMMX(1, fDraw), cy = s.PointMMY(1, fDraw), r2 = s.PointMMX(3, fDraw);
    // The outline runs from the centre to the start of the arc, along the arc and back by Z. The
    // large-arc flag depends on the sweep: 270 degrees gives 1, while 90 gives 0.
    std::string text = "<path d=\"M" + N(cx) + "," + N(cy) + " L" + N(cx + r2 * std::cos(a)) + "," +
                       N(cy + r2 * std::sin(a)) + " A" + N(r2) + "," + N(r2) + " 0 " + (s.Sweep() > 180 ? "1" : "0") +
                       ",1 " + N(cx + r2 * std::cos(a + b)) + "," + N(cy + r2 * std::sin(a + b));
    if (fConf.fFill)
      text += " Z\" " + F() + " " + S() + " stroke-width=\"" + W() + "\" " + D() + C() + "/>";
    else
      text += " Z\" fill=\"none\" " + S() + " stroke-width=\"" + W() + "\" " + D() + C() + "/>";
    fG += text;
  }

  void Text(const TPNDSymText& s) {
    // This table and the next are indexed by the ordinals of the alignments, so their order must
    // follow the enumerations.
    static const char* const kAnchor[] = {" text-anchor=\"start\" ", " text-anchor=\"middle\" ",
                                          " text-anchor=\"end\" ", " text-anchor=\"start\" "};
    static const TSVGBaseline kBaseline[] = {TSVGBaseline::sbTextBeforeEdge, TSVGBaseline::sbCentral,
                                             TSVGBaseline::sbTextAfterEdge};
    const TSVGFace face = fFace(fConf.fFontName, fConf.fBold, fConf.fItalic);
    const float size = Fin(fConf.fFontHeight);
    // The baseline is worked out relative to 0; the anchor itself is applied by the transform
    // below.
    const float y = SVGBaselineY(0, kBaseline[Ord(s.VertAlign())], size, face);
    // The anchor by the text's own rule: always divided by the drawing scale.
    const long double u = static_cast<long double>(s.fX1) / (1000.0L * fDraw.DrawScale);
    const long double v = static_cast<long double>(s.fY1) / (1000.0L * fDraw.DrawScale);
    // The scale divides the anchor below, so 0 and non-finite values are replaced by 1.
    const long double f = std::isfinite(fConf.fFontScale) && fConf.fFontScale != 0 ? fConf.fFontScale : 1.0f;
    // The scale stretches the text in width only, but it also acts on the translation, hence u /
    // f: with u 10 and f 2 the text moves by 5, which the scale turns back into 10.
    const std::string place = "scale(" + N1(f) + ", 1) translate(" + N(u / f) + ", " + N(v) + ")\"";
    // Text angles run counter-clockwise, while SVG turns clockwise for positive values, hence the
    // minus. The turn is about the anchor and is written in whole degrees; an angle of 0 or a
    // non-finite one gets no rotation.
    const std::string turn =
        s.Angle() != 0 && std::isfinite(s.Angle())
            ? " transform=\"rotate(-" + FormatFloat("0", s.Angle(), TFormatSettings::Invariant()) + " " + N(u) + " " +
                  N(v) + ") " + place
            : "transform=\"" + place;
    fG += "<text x=\"0\" y=\"" + N(y) + "\" font-family=\"" + SVGFontFamily(fConf.fFontName, face, s.Text()) +
          SVGFontStyle(fConf.fBold, fConf.fItalic, fConf.fUnderline) + "\" font-size=\"" + N(size) + "\" " +
          SVGFill(fConf.fFontColor, true) + " xml:space=\"preserve\"" + kAnchor[Ord(s.HorzAlign())] + turn + SVGNoKerning() + ">" +
          SVGTextRun(s.Text(), 0, SVGAnchorOf(s.HorzAlign()), size, face,
                     [this](float v) { return N(v); }) +
          "</text>";
  }

  const TPNDBaseSymbol& fItem;
  const TPNDLibSymbol& fDef;
  TQZLExportSVG fMode;
  float fFactor;
  const std::function<TSVGFace(const std::string&, bool, bool)>& fFace;
  TPNDBaseDraw fDraw;
  // Running pen, font and path state, changed as the steps are replayed.
  TQZLDrawConf fConf;
  // Finished elements of the group, in drawing order.
  std::string fG;
  // The path being collected; empty when none is open.
  std::string fP;
};

}  // namespace

std::string TPNDBaseSymbol::SvgSymbolId() const {
  if (!fSymbol) return {};
  // A symbol without a name is treated like one whose name is taken, so it gets its id from the
  // Guid.
  bool shared = fSymbol->Name().empty();
  // Another symbol with the same name would lead to the same id, and references to it would show
  // the wrong group.
  for (int i = 1; i <= QZLab().SymbolCount() && !shared; ++i) {
    const TPNDBaseLibSymbol* other = QZLab().GetSymbol(i);
    shared = other != fSymbol && other->Name() == fSymbol->Name();
  }
  if (!shared) return SVGIdFromName(fSymbol->Name());
  // Only letters, digits and hyphens are kept, so a Guid in braces loses them. The cast matters
  // because isalnum is undefined for negative char values.
  std::string id = "symbol-";
  for (char c : fSymbol->Guid())
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') id += c;
  return id;
}

void TPNDBaseSymbol::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                              float Factor, bool attrID) const {
  // The cast also gives null when no symbol is set, so the next line covers both that and a symbol
  // of another class.
  const auto* def = dynamic_cast<const TPNDLibSymbol*>(fSymbol);
  if (!Shows() || def == nullptr) return;
  const std::string id = SvgSymbolId();
  const TFormatSettings& inv = TFormatSettings::Invariant();
  const float degrees = Angle();
  // SVG applies the transforms from right to left: the group is scaled, then turned, then moved to
  // the item's point. The angle is rounded to whole degrees and the scale to two decimals.
  svg.push_back("<use " + GetAttrID(attrID) + SVGHref("#" + id) + " x=\"0\" y=\"0\" transform=\"translate(" +
                SVGNumber(ExportType, GetPointMMX(1), Factor) + " " + SVGNumber(ExportType, GetPointMMY(1), Factor) +
                ") rotate(" + FormatFloat("0", degrees, inv) + ")" + " scale(" + FormatFloat("0.00", Scale(), inv) +
                ")\"/>");
  // The opening tag doubles as the mark that a definition is already in defs, so it must be pushed
  // as an entry of its own with exactly this text. Later placements of the symbol then add just
  // their reference.
  const std::string head = "<g id=\"" + id + "\">";
  if (std::find(defs.begin(), defs.end(), head) != defs.end()) return;
  // Held in a variable because the replay stores a reference to the function, not a copy.
  const std::function<TSVGFace(const std::string&, bool, bool)> face =
      [this](const std::string& aFont, bool aBold, bool aItalic) { return SymbolTextFace(aFont, aBold, aItalic); };
  defs.push_back(head);
  defs.push_back(TSymbolSvgReplay(*this, *def, ExportType, Factor, face).Run());
  defs.push_back("</g>");
}

}  // namespace pnd
