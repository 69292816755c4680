// The editor's action state machine: initial states, pick transitions and captions.
#include "editing/edit_action.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

using A = TQZLEdAction;
using S = TQZLEdState;

// The views own no text, so entries must refer to strings that live as long as the program, as the
// literals below do.
struct TActionCaption {
  std::string_view id;        // catalogue id after "act"; empty: no caption
  std::string_view fallback;  // id tried when the catalogue lacks the first one
  std::string_view builtin = {};  // text shown when it lacks both
};

// Captions of the actions, in enumeration order. The radial and diameter tools and the flow tool
// have ids the built-in catalogue lacks (a language file may supply them); without one they fall
// back to the generic radial and diameter captions and a text of our own, so that the user reads a
// caption instead of "not found".
constexpr std::array<TActionCaption, 48> kActionCaptions{{
    {"", ""},                       // eaNone
    {"Selection", ""},              // eaSelection
    {"Move", ""},                   // eaMove
    {"DrawPoint", ""},              // eaPoint
    {"DrawLine", ""},               // eaLine
    {"DrawArrowLine", ""},          // eaArrowLine
    {"DrawRectangle", ""},          // eaRectangle
    {"DrawPolyline", ""},           // eaPolyline
    {"DrawArc", ""},                // eaArc
    {"DrawPolygon", ""},            // eaPolygon
    {"DrawBezier", ""},             // eaBezier
    {"DrawCirclePR", ""},           // eaCirclePR
    {"DrawCircle2P", ""},           // eaCircle2P
    {"DrawCircle3P", ""},           // eaCircle3P
    {"DrawEllipse", ""},            // eaEllipse
    {"DrawText", ""},               // eaText
    {"EditText", ""},               // eaEdText
    {"MoveText", ""},               // eaMoveText
    {"DrawParagraph", ""},          // eaParagraph
    {"DrawRichText", ""},           // eaRichText
    {"TrimLines", ""},              // eaTrim
    {"JoinLines", ""},              // eaJoin
    {"ExtendLines", ""},            // eaExtend
    {"Equidist", ""},               // eaEquidist
    {"DrawBarcode", ""},            // eaBarcode
    {"DrawPDF417", ""},             // eaPDF417
    {"DrawDataMatrix", ""},         // eaDataMatrix
    {"DrawQRCode", ""},             // eaQRCode
    {"DrawImage", ""},              // eaImage
    {"DrawFlow", "", "Draw Flow Box"},  // eaFlow
    {"DrawLink", ""},               // eaLink
    {"DrawLink", ""},               // eaPolyLink
    {"DrawTable", ""},              // eaTable
    {"DrawPolytext", ""},           // eaPolyText
    {"DrawRank", ""},               // eaRank
    {"DrawNutriScore", ""},         // eaNutriScore
    {"DrawLevel", ""},              // eaLevel
    {"DrawSymbol", ""},             // eaSymbol
    {"DrawDim", ""},                // eaDim
    {"DrawDimRad1", "DrawDimRad"},  // eaDimRad1
    {"DrawDimRad2", "DrawDimRad"},  // eaDimRad2
    {"DrawDimDia1", "DrawDimDia"},  // eaDimDia1
    {"DrawDimDia2", "DrawDimDia"},  // eaDimDia2
    {"DrawSectorPR", ""},           // eaSectorPR
    {"DrawSector2P", ""},           // eaSector2P
    {"DrawSector3P", ""},           // eaSector3P
    {"DrawPackage", ""},            // eaPackage
    {"DrawDimAng", ""},             // eaDimAng
}};

// Captions of the states, in enumeration order; empty: no caption.
constexpr std::array<std::string_view, 24> kStateCaptions{{
    "SelPoint",                // edPickPoint
    "",                        // edSelectDrag
    "SelFirstPoint",           // edPickFirst
    "SelSecondPoint",          // edPickSecond
    "SelThirdPoint",           // edPickThird
    "SelNextPoint",            // edPickNext
    "",                        // edPickRadio
    "SelCenter",               // edPickCenter
    "SelRadioX",               // edPickRadioX
    "SelRadioY",               // edPickRadioY
    "",                        // edEnd
    "Editing",                 // edEditing
    "SelPickRef",              // edPickRef
    "SelPickNextRef",          // edPickNextRef
    "SelPickRef",              // edFirstRef
    "SelPickRef",              // edSecondRef
    "SelFirstPointDistance",   // edPick1Distance
    "SelSecondPointDistance",  // edPick2Distance
    "SelTrimLines",            // edTrim
    "",                        // edExtend
    "",                        // edEquidist
    "",                        // edPackage
    "SelSidePos",              // edPickSide
    "SelCircle",               // edPickCircle
}};

// The enumerator's value is the row number, so a new action needs its row at the same place in the
// table. eaDimRad1 tries "DrawDimRad1" and then "DrawDimRad"; eaFlow has no second id and goes
// straight to its built-in text. If everything fails, the catalogue's not-found text is returned.
std::string ActionCaption(TQZLEdAction a) {
  const TActionCaption& c = kActionCaptions[static_cast<size_t>(a)];
  if (c.id.empty()) return {};
  std::string text = TPNDMsg::GetActionsValue(c.id);
  if (text == TPNDMsg::kNotFound && !c.fallback.empty()) text = TPNDMsg::GetActionsValue(c.fallback);
  if (text == TPNDMsg::kNotFound && !c.builtin.empty()) text = c.builtin;
  return text;
}

std::string StateCaption(TQZLEdState s) {
  // Indexed by enumerator value like the action table, but without a fallback: an unknown id shows
  // whatever the catalogue returns for it.
  const std::string_view id = kStateCaptions[static_cast<size_t>(s)];
  return id.empty() ? std::string{} : TPNDMsg::GetActionsValue(id);
}

// Outline code of a flow box being drawn; shapes without an outline of their own trace a rectangle.
uint8_t FlowFeedback(TQZLFlowType t) {
  switch (t) {
    case TQZLFlowType::ftDecision: return 12;
    case TQZLFlowType::ftDocument:
    case TQZLFlowType::ftMultiDocument: return 13;
    case TQZLFlowType::ftTerminator: return 14;
    case TQZLFlowType::ftData: return 15;
    case TQZLFlowType::ftPreparation: return 18;
    case TQZLFlowType::ftEllipse: return 19;
    case TQZLFlowType::ftStart: return 20;
    case TQZLFlowType::ftStep: return 21;
    case TQZLFlowType::ftEnd: return 22;
    // The same code the rectangle-like tools use, so a new flow shape gets a rectangle until it
    // has a case of its own.
    default: return 5;
  }
}

// These tools share one sequence of two opposite corners. eaFlow takes the same picks but is
// handled apart, because its outline depends on the shape.
bool IsRectangleLike(TQZLEdAction a) {
  switch (a) {
    case A::eaRectangle: case A::eaParagraph: case A::eaRichText: case A::eaImage:
    case A::eaTable: case A::eaRank: case A::eaNutriScore: case A::eaPackage:
      return true;
    default:
      return false;
  }
}

// Sets the state and, when given, the outline code.
void Go(TQZLEdState s, int feedback = -1) {
  // A negative feedback leaves the current outline as it is, while 0 is a real value that replaces
  // it.
  TAct::State = s;
  if (feedback >= 0) TAct::Feedback = static_cast<uint8_t>(feedback);
}

// The pick transition of AddPoint, after the point was appended.
void AdvanceAfterPick() {
  // Action and state are read once, so one pick makes at most one step. A state without a branch
  // for the current action stays as it is, although AddPoint has already stored the point.
  const TQZLEdAction a = TAct::CurAction;
  const TQZLEdState s = TAct::State;
  switch (a) {
    case A::eaSelection:
      // Selection swings between its two states and never reaches edEnd, so one box can follow
      // another without a restart.
      if (s == S::edPickPoint) Go(S::edSelectDrag, 1);
      else if (s == S::edSelectDrag) Go(S::edPickPoint, 0);
      return;
    case A::eaPoint: case A::eaPolyText: case A::eaSymbol: case A::eaBarcode: case A::eaPDF417:
    case A::eaDataMatrix: case A::eaQRCode:
      if (s == S::edPickPoint) Go(S::edEnd);
      return;
    case A::eaText:
      // The first pick places the text with the outline code that eaEdText also uses; a further
      // pick at edEnd only resets that code.
      if (s == S::edPickPoint) Go(S::edEnd, 10);
      else if (s == S::edEnd) TAct::Feedback = 0;
      return;
    case A::eaLine: case A::eaArrowLine:
      if (s == S::edPickFirst) Go(S::edPickSecond, 3);
      else if (s == S::edPickSecond) Go(S::edEnd, 0);
      return;
    case A::eaFlow:
      if (s == S::edPickFirst) {
        Go(S::edPickSecond, FlowFeedback(TAct::FlowType));
      } else if (s == S::edPickSecond) {
        // The corners are sorted before edEnd is set, so whoever reacts to that state finds the
        // smaller coordinates in the first point.
        TAct::SortCorners();
        Go(S::edEnd, 0);
      }
      return;
    case A::eaPolyline: case A::eaPolygon: case A::eaBezier:
      // These figures have no last pick of their own. After the first one the state stays at
      // edPickNext until SetLastAction ends the figure.
      TAct::Feedback = 3;
      if (s == S::edPickFirst) Go(S::edPickNext);
      return;
    case A::eaArc: case A::eaCircle3P: case A::eaSector3P:
      if (s == S::edPickFirst) Go(S::edPickSecond, 7);
      else if (s == S::edPickSecond) Go(S::edPickThird, a == A::eaArc ? 9 : 8);
      else if (s == S::edPickThird) Go(S::edEnd, 0);
      return;
    case A::eaCircle2P: case A::eaSector2P:
      if (s == S::edPickFirst) {
        Go(S::edPickSecond, 7);
      } else if (s == S::edPickSecond) {
        // Sorting mixes the coordinates of both picks but keeps their midpoint and distance:
        // (0,10) and (10,0) become (0,0) and (10,10).
        TAct::SortCorners();
        Go(S::edEnd, 0);
      }
      return;
    case A::eaCirclePR: case A::eaSectorPR: case A::eaLevel:
      if (s == S::edPickCenter) Go(S::edPickRadio, 6);
      else if (s == S::edPickRadio) Go(S::edEnd, 0);
      return;
    case A::eaEllipse:
      // Centre, X radius and Y radius take three picks, and the outline code stays the same over
      // both radius steps.
      if (s == S::edPickCenter) Go(S::edPickRadioX, 11);
      else if (s == S::edPickRadioX) Go(S::edPickRadioY, 11);
      else if (s == S::edPickRadioY) Go(S::edEnd, 0);
      return;
    case A::eaDim:
      if (s == S::edPickFirst) Go(S::edPickSecond, 3);
      else if (s == S::edPickSecond) Go(S::edPickSide, 0);
      else if (s == S::edPickSide) Go(S::edEnd);
      return;
    case A::eaDimAng:
      if (s == S::edFirstRef) Go(S::edSecondRef, 0);
      else if (s == S::edSecondRef) Go(S::edPickSide, 0);
      else if (s == S::edPickSide) Go(S::edEnd, 0);
      return;
    case A::eaJoin:
      if (s == S::edFirstRef) Go(S::edSecondRef);
      else if (s == S::edSecondRef) Go(S::edEnd);
      return;
    case A::eaEquidist:
      // This state is reached through NextStep once the reference is chosen, not through a point.
      if (s == S::edPick1Distance) {
        Go(S::edPick2Distance, 3);
        // InitState leaves the editor mode of this tool untouched, so it is switched to drawing
        // here, when the first distance point is set.
        TAct::StateEditor = TQZLStEditor::seDraw;
      } else if (s == S::edPick2Distance) {
        Go(S::edPickSide, 0);
      }
      return;
    case A::eaDimRad1: case A::eaDimRad2: case A::eaDimDia1: case A::eaDimDia2:
      if (s == S::edPickCircle) {
        // The four tools map to 24, 25, 26 and 27 by their distance from eaDimRad1. This relies on
        // their enumerators being consecutive, so reordering them changes the outline codes.
        Go(S::edEnd, 24 + (static_cast<int>(a) - static_cast<int>(A::eaDimRad1)));
      }
      return;
    default:
      if (IsRectangleLike(a)) {
        if (s == S::edPickFirst) {
          Go(S::edPickSecond, 5);
        } else if (s == S::edPickSecond) {
          TAct::SortCorners();
          Go(S::edEnd, 0);
        }
      }
      return;  // eaNone, eaMove, eaEdText, eaMoveText, eaTrim, eaExtend, eaLink, eaPolyLink
  }
}

// The point parts/3 of the way from `from` to `to`: the offset rounded half to even on its own,
// as the control points of a new Bezier segment are, then added; saturated at the Int64 limits.
int64_t Third(int64_t from, int64_t to, int parts) {
  // Both ends are widened before subtracting, because their difference may not fit 64 bits. From 0
  // to 10 the two thirds are 3 and 7.
  const long double d = static_cast<long double>(to) - static_cast<long double>(from);
  const long double q = static_cast<long double>(Round(d * parts / 3.0L));
  return Round(static_cast<long double>(from) + q);
}

bool NearlySame(float a, float b) { return std::fabs(a - b) <= 1e-4f; }

}  // namespace

// Wipes the whole state, including the remembered tool and the flow and link types, which Reset
// keeps. It neither runs InitState nor returns captions.
void TAct::Clear() {
  CurAction = A::eaNone;
  LastAction = A::eaNone;
  State = S::edPickPoint;
  StateEditor = TQZLStEditor::seDraw;
  Feedback = 0;
  MoveType = TQZLMoveType::mtNone;
  FromPos = 0;
  FromID = 0;
  ToID = 0;
  ToPos = 0;
  FlowType = TQZLFlowType{};
  LinkType = TQZLinkType{};
  Points.clear();
  for (TQZLPickPoint& p : Picks) p = TQZLPickPoint{0, 0, 0, 0, 0.0f, 0.0f};
}

void TAct::InitState() {
  const TQZLEdAction a = CurAction;
  // Only tools are remembered. Selecting and moving are left out, so SetLastAction can return to
  // the tool used before them.
  switch (a) {
    case A::eaNone: case A::eaSelection: case A::eaMove: case A::eaMoveText: break;
    default: LastAction = a;
  }
  // Without a feedback argument the outline code of the previous step survives; SetCurAction
  // clears it beforehand when the action changes.
  auto set = [](TQZLEdState s, TQZLStEditor e, int feedback = -1) {
    State = s;
    StateEditor = e;
    if (feedback >= 0) Feedback = static_cast<uint8_t>(feedback);
  };
  switch (a) {
    case A::eaNone:
      break;
    case A::eaSelection:
      set(S::edPickPoint, TQZLStEditor::seSelect, 0);
      break;
    case A::eaMove: case A::eaMoveText:
      // State is deliberately not assigned, so a move keeps the state that was current when it
      // began.
      StateEditor = TQZLStEditor::seDrag;
      break;
    case A::eaPoint: case A::eaPolyText: case A::eaSymbol: case A::eaText: case A::eaBarcode:
    case A::eaPDF417: case A::eaDataMatrix: case A::eaQRCode:
      set(S::edPickPoint, TQZLStEditor::seDraw);
      break;
    case A::eaLine: case A::eaArrowLine:
      set(S::edPickFirst, TQZLStEditor::seDraw, 0);
      break;
    case A::eaCirclePR: case A::eaSectorPR: case A::eaLevel: case A::eaEllipse:
      set(S::edPickCenter, TQZLStEditor::seDraw);
      break;
    case A::eaEdText:
      set(S::edEditing, TQZLStEditor::seDraw, 10);
      break;
    case A::eaTrim: case A::eaExtend: case A::eaEquidist:
      // Only the state is set here; the editor mode and the outline code keep their values.
      State = S::edPickRef;
      break;
    case A::eaJoin: case A::eaDimAng:
      State = S::edFirstRef;
      break;
    case A::eaLink:
      set(S::edPickFirst, TQZLStEditor::seDraw, 16);
      break;
    case A::eaPolyLink:
      set(S::edPickFirst, TQZLStEditor::seDraw, 17);
      break;
    case A::eaDimRad1: case A::eaDimRad2: case A::eaDimDia1: case A::eaDimDia2:
      set(S::edPickCircle, TQZLStEditor::seDraw);
      break;
    default:  // the rectangle-like and two- or three-point tools, polylines and dimensions
      set(S::edPickFirst, TQZLStEditor::seDraw);
      break;
  }
}

// Nearly every transition returns this pair, so the caller can refresh both captions from the
// result without a second call.
TQZLSInfo TAct::StatusTexts() { return TQZLSInfo{ActionCaption(CurAction), StateCaption(State)}; }

TQZLSInfo TAct::Reset() {
  // The action must be set before InitState runs, since that derives the state, editor mode and
  // outline from it. LastAction survives, because selection is not remembered as a tool.
  CurAction = A::eaSelection;
  MoveType = TQZLMoveType::mtNone;
  FromPos = 0;
  ToPos = 0;
  for (TQZLPickPoint& p : Picks) p.ResetPickPoint();
  Points.clear();
  InitState();
  return StatusTexts();
}

// Drops the figure and returns to selection by setting the fields directly. InitState is not run,
// so the editor mode, the move type and the picks stay as they are.
TQZLSInfo TAct::ResetPoly() {
  CurAction = A::eaSelection;
  State = S::edPickPoint;
  Feedback = 0;
  ToPos = 0;
  Points.clear();
  return StatusTexts();
}

// Forgets only the positions at both ends of a link; the item ids, the action and the state
// remain.
TQZLSInfo TAct::ResetPos() {
  FromPos = 0;
  ToPos = 0;
  return StatusTexts();
}

TQZLSInfo TAct::SetCurAction(TQZLEdAction aValue) {
  // The outline is cleared only on a real change, but InitState runs either way, so choosing the
  // active tool again restarts it. Old points stay until the next first pick removes them.
  if (aValue != CurAction) {
    CurAction = aValue;
    Feedback = 0;
  }
  InitState();
  return StatusTexts();
}

// Forces action and state without InitState: the editor mode, the outline and LastAction stay as
// they were, and the caller must pick a pair that fits.
TQZLSInfo TAct::SetActionState(TQZLEdAction aAction, TQZLEdState aState) {
  CurAction = aAction;
  State = aState;
  return StatusTexts();
}

TQZLSInfo TAct::SetState(TQZLEdState aState) {
  State = aState;
  return StatusTexts();
}

void TAct::SetStateEditor(TQZLStEditor aState) { StateEditor = aState; }

// The second caption comes from what is being moved, not from State, which InitState leaves alone
// for a move. That is why the texts are built here and not by StatusTexts.
TQZLSInfo TAct::SetMove(TQZLMoveType aType, int16_t aPos) {
  CurAction = A::eaMove;
  MoveType = aType;
  FromPos = aPos;
  InitState();
  TQZLSInfo info{TPNDMsg::GetActionsValue("Move"), {}};
  switch (aType) {
    case TQZLMoveType::mtNone: case TQZLMoveType::mtLinkCurve: case TQZLMoveType::mtDispWidth:
      break;
    case TQZLMoveType::mtRadio: case TQZLMoveType::mtRadioX: case TQZLMoveType::mtRadioY:
      info.sState = TPNDMsg::GetActionsValue("Radio");
      break;
    case TQZLMoveType::mtBezier: case TQZLMoveType::mtBezierCtrl: case TQZLMoveType::mtPoint:
    case TQZLMoveType::mtPolyPoint: case TQZLMoveType::mtArc:
      info.sState = TPNDMsg::GetActionsValue("Point");
      break;
    default:  // mtObjects, the eight size handles and mtText
      info.sState = TPNDMsg::GetActionsValue("Objects");
      break;
  }
  return info;
}

TQZLSInfo TAct::SetLastAction() {
  const TQZLEdAction a = CurAction;
  // A polyline, polygon or Bezier curve already begun is finished instead of the tool being
  // switched. Its points are kept so that the figure can still be built from them.
  if ((a == A::eaPolyline || a == A::eaPolygon || a == A::eaBezier) && State != S::edPickFirst) {
    State = S::edEnd;
    StateEditor = TQZLStEditor::seSelect;
    return StatusTexts();
  }
  // Switches between selection and the last tool. With eaLine active the first call selects;
  // LastAction is still eaLine, so the next call returns to it. If no tool was used yet, the
  // current action just starts again.
  if (LastAction != A::eaNone) CurAction = LastAction != a ? LastAction : A::eaSelection;
  Points.clear();
  InitState();
  return StatusTexts();
}

TQZLSInfo TAct::AddPoint(int64_t aX, int64_t aY) {
  // A first pick starts a new figure: points left from a figure that was abandoned (a tool chosen
  // again, another tool chosen midway) would otherwise become its first corner or centre.
  switch (State) {
    case S::edPickPoint: case S::edPickFirst: case S::edPickCenter: case S::edPickCircle: case S::edFirstRef:
      Points.clear();
      break;
    default:
      break;
  }
  if (CurAction == A::eaBezier && State == S::edPickNext && !Points.empty()) {
    // A copy, not a reference, because push_back may move the elements while last is still needed.
    const TQZLBPoint last = Points.back();
    // Two control points go in before the picked one, so n picks make 3n - 2 points. From (0,0) to
    // (9,3) this adds (3,1) and (6,2), then (9,3), which starts out as a straight segment.
    for (int parts : {1, 2}) {
      Points.push_back(TQZLBPoint{Third(last.X, aX, parts), Third(last.Y, aY, parts), false});
    }
  }
  // The point must be stored before the transition, because AdvanceAfterPick may sort the first
  // two points as corners.
  Points.push_back(TQZLBPoint{aX, aY, false});
  AdvanceAfterPick();
  return StatusTexts();
}

// Links are built from items instead of points, so their steps are made here; AdvanceAfterPick
// does nothing for either link tool.
TQZLSInfo TAct::AddLink(int32_t ID, int16_t aPos) {
  const TQZLEdAction a = CurAction;
  if (a == A::eaLink) {
    if (State == S::edPickFirst) {
      FromID = ID;
      FromPos = aPos;
      State = S::edPickSecond;
    } else if (State == S::edPickSecond) {
      ToID = ID;
      ToPos = aPos;
      Go(S::edEnd, 0);
    }
  } else if (a == A::eaPolyLink) {
    if (State == S::edPickFirst) {
      FromID = ID;
      FromPos = aPos;
      // No pick transition leads this tool on to edEnd. The caller has to set that state, for
      // example with SetState, before the closing item is accepted below.
      Go(S::edPickNext, 17);
    } else if (State == S::edEnd) {
      ToID = ID;
      ToPos = aPos;
      Feedback = 0;
    }
  }
  return StatusTexts();
}

// Makes the steps that depend on a confirmation and not on a point; other combinations of action
// and state change nothing and just return the captions.
TQZLSInfo TAct::NextStep(bool Right) {
  const TQZLEdAction a = CurAction;
  const TQZLEdState s = State;
  if (a == A::eaText && s == S::edEnd) {
    // Set directly and not through SetCurAction, because InitState would remember eaEdText as the
    // last tool in place of eaText.
    CurAction = A::eaEdText;
    State = S::edEditing;
    Feedback = 10;
    StateEditor = TQZLStEditor::seDraw;
  } else if (a == A::eaTrim || a == A::eaExtend) {
    if (s == S::edPickRef) State = S::edPickNextRef;
    else if (s == S::edPickNextRef && Right) State = a == A::eaTrim ? S::edTrim : S::edExtend;
  } else if (a == A::eaEquidist && s == S::edPickRef) {
    State = S::edPick1Distance;
  }
  return StatusTexts();
}

TQZLSInfo TAct::AddPointInt(int64_t, int64_t, int32_t, int32_t) { return TQZLSInfo{}; }
TQZLSInfo TAct::AddPointSin(int64_t, int64_t, float, float) { return TQZLSInfo{}; }

int64_t TAct::Distance(int32_t Index1, int32_t Index2) {
  // at() throws for an index outside the list. A negative index turns into a huge unsigned one and
  // throws as well.
  const TQZLBPoint& p = Points.at(static_cast<size_t>(Index1));
  const TQZLBPoint& q = Points.at(static_cast<size_t>(Index2));
  const bool sameX = NearlySame(static_cast<float>(p.X), static_cast<float>(q.X));
  const bool sameY = NearlySame(static_cast<float>(p.Y), static_cast<float>(q.Y));
  // Differences and squares in extended precision: exact wherever 64-bit integers would be, and
  // no wrap for coordinates near the Int64 limits.
  const long double dx = static_cast<long double>(p.X) - static_cast<long double>(q.X);
  const long double dy = static_cast<long double>(p.Y) - static_cast<long double>(q.Y);
  if (sameX && sameY) return 0;
  // On a vertical or horizontal line the length is the plain difference, so no root is taken.
  if (sameX) return Round(std::fabs(dy));
  if (sameY) return Round(std::fabs(dx));
  return Round(std::sqrt(dx * dx + dy * dy));
}

// Three compare-and-swap steps put the first three points in ascending X, moving whole points: X
// values 30, 10, 20 become 10, 30, 20 and then 10, 20, 30. Fewer than three points are left alone.
void TAct::OrderPointsArc() {
  if (Points.size() < 3) return;
  for (auto [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
    if (Points[static_cast<size_t>(i)].X > Points[static_cast<size_t>(j)].X) {
      std::swap(Points[static_cast<size_t>(i)], Points[static_cast<size_t>(j)]);
    }
  }
}

// Each axis is swapped on its own, so the result is the lower and upper corner of the box and not
// necessarily the picked points: (10,2) and (3,8) become (3,2) and (10,8).
void TAct::SortCorners() {
  if (Points.size() < 2) return;
  if (Points[1].X < Points[0].X) std::swap(Points[0].X, Points[1].X);
  if (Points[1].Y < Points[0].Y) std::swap(Points[0].Y, Points[1].Y);
}

// Writes the first slot, which the getters below read under index 1; the integer and float parts
// of that slot are kept.
void TAct::DataBase(int16_t, int64_t bX, int64_t bY) {
  Picks[0].bX = bX;
  Picks[0].bY = bY;
}

void TAct::DataInt(int16_t, int32_t iX, int32_t iY) {
  Picks[0].iX = iX;
  Picks[0].iY = iY;
}

void TAct::DataSingle(int16_t, float sX, float sY) {
  Picks[0].sX = sX;
  Picks[0].sY = sY;
}

void TAct::DataPto(int16_t, int64_t bX, int64_t bY, int32_t iX, int32_t iY, float sx, float sy) {
  // Replaces the slot as a whole, unlike the three setters above, which each leave the other parts
  // in place.
  Picks[0] = TQZLPickPoint{bX, bY, iX, iY, sx, sy};
}

namespace {
// Turns the callers' index of 1 to 3 into a slot of 0 to 2; any other index gives null.
const TQZLPickPoint* Pick(int32_t aIndex) {
  return aIndex >= 1 && aIndex <= 3 ? &TAct::Picks[static_cast<size_t>(aIndex - 1)] : nullptr;
}
}  // namespace

// This and the getters below return 0 for an index out of range, which a caller cannot tell from a
// stored 0.
int64_t TAct::BaseX(int32_t i) { return Pick(i) ? Pick(i)->bX : 0; }
int64_t TAct::BaseY(int32_t i) { return Pick(i) ? Pick(i)->bY : 0; }
int32_t TAct::IntX(int32_t i) { return Pick(i) ? Pick(i)->iX : 0; }
int32_t TAct::IntY(int32_t i) { return Pick(i) ? Pick(i)->iY : 0; }
float TAct::SinX(int32_t i) { return Pick(i) ? Pick(i)->sX : 0; }
float TAct::SinY(int32_t i) { return Pick(i) ? Pick(i)->sY : 0; }

}  // namespace pnd
