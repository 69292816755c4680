/*
 * Drives TAct, the static state behind the label editor's tools, and compares its tool, picking
 * state, sub-mode, outline code and point list after each call. Choosing a tool with SetCurAction
 * sets the starting values, AddPoint or AddLink moves the state on pick by pick, and NextStep
 * advances the tools that collect references and turns a finished text into editing. SetMove lays
 * a drag over whatever was under way, while Reset, ResetPoly and SetLastAction lead out of a tool,
 * each keeping different parts. The last tests fill the point list or the reference records
 * directly and check the arithmetic, ordering and index rules on them.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "act_fixture.h"
#include "editing/edit_action.h"
#include "foundation/enums.h"

namespace pnd {
namespace {

using A = TQZLEdAction;
using S = TQZLEdState;
using E = TQZLStEditor;

// TAct has no instances: its fields outlive a call, a table row and a test body. That is why the
// loops below clear it, or overwrite what they are about to read, before each row. A new row that
// skips this would see the values of the row before.
class TActTest : public test::TActFixture {};

// Copies the picked points in list order as plain pairs, which compare directly with the expected
// tables. IsValid is dropped on the way, so a test that cares about the flag has to look at
// TAct::Points itself.
std::vector<std::pair<int64_t, int64_t>> PointList() {
  std::vector<std::pair<int64_t, int64_t>> out;
  for (const TQZLBPoint& p : TAct::Points) out.emplace_back(p.X, p.Y);
  return out;
}

// Choosing each tool from a distinctive state: which parts its initial state sets, which it keeps,
// and the captions it shows. "keep" rows see the state, sub-mode and outline set before.
TEST_F(TActTest, EveryActionsInitialStateAndCaptions) {
  // No tool in the table starts in edPickSide or with seEditProp, so finding either value after
  // the choice proves that it was kept and not set anew to the same value.
  constexpr S kKeepState = S::edPickSide;
  constexpr E kKeepEditor = E::seEditProp;
  // One tool with the values expected right after it is chosen. A row's position must equal the
  // numeric value of its action, because the loop uses the index to check that no tool is left out
  // or listed twice.
  struct Row {
    A action;
    S state;
    E editor;
    int feedback;  // after SetCurAction; a changed tool starts from 0
    const char* actionCaption;
    const char* stateCaption;
  };
  // Caption of the kept state edPickSide: the state caption follows the state in force, even when
  // the tool did not set it.
  const char* side = "Select Side Position";
  const Row rows[] = {
      {A::eaNone, kKeepState, kKeepEditor, 23, "", side},  // unchanged tool: outline kept too
      {A::eaSelection, S::edPickPoint, E::seSelect, 0, "Selection", "Select point"},
      {A::eaMove, kKeepState, E::seDrag, 0, "Move", side},
      {A::eaPoint, S::edPickPoint, E::seDraw, 0, "Draw Point", "Select point"},
      {A::eaLine, S::edPickFirst, E::seDraw, 0, "Draw Line", "Select first point"},
      {A::eaArrowLine, S::edPickFirst, E::seDraw, 0, "Draw Arrow Line", "Select first point"},
      {A::eaRectangle, S::edPickFirst, E::seDraw, 0, "Draw Rectangle", "Select first point"},
      {A::eaPolyline, S::edPickFirst, E::seDraw, 0, "Draw Polyline", "Select first point"},
      {A::eaArc, S::edPickFirst, E::seDraw, 0, "Draw Arc", "Select first point"},
      {A::eaPolygon, S::edPickFirst, E::seDraw, 0, "Draw Polygon", "Select first point"},
      {A::eaBezier, S::edPickFirst, E::seDraw, 0, "Draw Bezier", "Select first point"},
      {A::eaCirclePR, S::edPickCenter, E::seDraw, 0, "Draw Circle Point and Radio", "Select center"},
      {A::eaCircle2P, S::edPickFirst, E::seDraw, 0, "Draw Circle Two Points", "Select first point"},
      {A::eaCircle3P, S::edPickFirst, E::seDraw, 0, "Draw Circle Three Points", "Select first point"},
      {A::eaEllipse, S::edPickCenter, E::seDraw, 0, "Draw Ellipse", "Select center"},
      {A::eaText, S::edPickPoint, E::seDraw, 0, "Draw Text", "Select point"},
      {A::eaEdText, S::edEditing, E::seDraw, 10, "Edit text", "Editing"},
      {A::eaMoveText, kKeepState, E::seDrag, 0, "MoveText", side},
      {A::eaParagraph, S::edPickFirst, E::seDraw, 0, "Draw Paragraph", "Select first point"},
      {A::eaRichText, S::edPickFirst, E::seDraw, 0, "Draw Rich Text", "Select first point"},
      {A::eaTrim, S::edPickRef, kKeepEditor, 0, "Trime Lines", "Select Ref Lines"},
      {A::eaJoin, S::edFirstRef, kKeepEditor, 0, "Join Lines", "Select Ref Lines"},
      {A::eaExtend, S::edPickRef, kKeepEditor, 0, "Extend Lines", "Select Ref Lines"},
      {A::eaEquidist, S::edPickRef, kKeepEditor, 0, "Equidist", "Select Ref Lines"},
      {A::eaBarcode, S::edPickPoint, E::seDraw, 0, "Draw Barcode", "Select point"},
      {A::eaPDF417, S::edPickPoint, E::seDraw, 0, "Draw PDF417", "Select point"},
      {A::eaDataMatrix, S::edPickPoint, E::seDraw, 0, "Draw DataMatrix", "Select point"},
      {A::eaQRCode, S::edPickPoint, E::seDraw, 0, "Draw QR Code", "Select point"},
      {A::eaImage, S::edPickFirst, E::seDraw, 0, "Draw Image", "Select first point"},
      {A::eaFlow, S::edPickFirst, E::seDraw, 0, "Draw Flow Box", "Select first point"},
      {A::eaLink, S::edPickFirst, E::seDraw, 16, "Draw Link", "Select first point"},
      {A::eaPolyLink, S::edPickFirst, E::seDraw, 17, "Draw Link", "Select first point"},
      {A::eaTable, S::edPickFirst, E::seDraw, 0, "Draw Table", "Select first point"},
      {A::eaPolyText, S::edPickPoint, E::seDraw, 0, "Draw Polytext", "Select point"},
      {A::eaRank, S::edPickFirst, E::seDraw, 0, "Draw Rank", "Select first point"},
      {A::eaNutriScore, S::edPickFirst, E::seDraw, 0, "Draw Nutri-Score", "Select first point"},
      {A::eaLevel, S::edPickCenter, E::seDraw, 0, "Draw Level", "Select center"},
      {A::eaSymbol, S::edPickPoint, E::seDraw, 0, "Draw Symbol", "Select point"},
      {A::eaDim, S::edPickFirst, E::seDraw, 0, "Draw Dimension", "Select first point"},
      {A::eaDimRad1, S::edPickCircle, E::seDraw, 0, "Draw Radial Dimension", "Select Circle"},
      {A::eaDimRad2, S::edPickCircle, E::seDraw, 0, "Draw Radial Dimension", "Select Circle"},
      {A::eaDimDia1, S::edPickCircle, E::seDraw, 0, "Draw Diameter Dimension", "Select Circle"},
      {A::eaDimDia2, S::edPickCircle, E::seDraw, 0, "Draw Diameter Dimension", "Select Circle"},
      {A::eaSectorPR, S::edPickCenter, E::seDraw, 0, "Draw Sector Point and Radio", "Select center"},
      {A::eaSector2P, S::edPickFirst, E::seDraw, 0, "Draw Sector Two Points", "Select first point"},
      {A::eaSector3P, S::edPickFirst, E::seDraw, 0, "Draw Sector Three Points", "Select first point"},
      {A::eaPackage, S::edPickFirst, E::seDraw, 0, "Draw Package", "Select first point"},
      {A::eaDimAng, S::edFirstRef, kKeepEditor, 0, "Draw Angle Dimension", "Select Ref Lines"},
  };
  // A value added to the enumeration fails here until it has a row, and the check of r.action
  // against i in the loop then makes sure the row stands in the right place.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(EnumTraits<A>::count));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(static_cast<size_t>(r.action), i);
    TAct::Clear();
    TAct::SetActionState(A::eaNone, kKeepState);
    TAct::SetStateEditor(kKeepEditor);
    // 23 appears in no other expected row, so only a choice that leaves the outline alone can end
    // with it. The eaNone row does, since eaNone is already current. For eaLink the tool changes,
    // the code drops to 0 and the tool then sets 16.
    TAct::Feedback = 23;
    TAct::Points.push_back(TQZLBPoint{7, 8, false});
    const TQZLSInfo info = TAct::SetCurAction(r.action);
    EXPECT_EQ(TAct::CurAction, r.action);
    EXPECT_EQ(TAct::State, r.state);
    EXPECT_EQ(TAct::StateEditor, r.editor);
    EXPECT_EQ(TAct::Feedback, r.feedback);
    EXPECT_EQ(info.aAction, r.actionCaption);
    EXPECT_EQ(info.sState, r.stateCaption);
    EXPECT_EQ(TAct::NumPoints(), 1) << "choosing a tool keeps the picked points";
    // Selecting and moving are not remembered as the last tool, which lets SetLastAction return to
    // the drawing tool used before them. The expected eaNone also needs the Clear at the top of
    // the loop: eaMoveText follows eaEdText, which has just been remembered.
    const bool drawing = r.action != A::eaNone && r.action != A::eaSelection && r.action != A::eaMove &&
                         r.action != A::eaMoveText;
    EXPECT_EQ(TAct::LastAction, drawing ? r.action : A::eaNone);
  }
}

// One AddPoint call and what must hold straight after it, so a wrong transition shows at the pick
// that caused it and not only at the end of the sequence.
struct Pick {
  int64_t x, y;
  S state;       // after the pick
  int feedback;  // after the pick
};

// A tool, its picks and the point list they leave. The list need not match the picks: two-corner
// figures are reordered and a bezier gains control points. The flow type keeps its default except
// in the flow decision row.
struct Sequence {
  const char* name;
  A action;
  std::vector<Pick> picks;
  std::vector<std::pair<int64_t, int64_t>> points;  // at the end
  TQZLFlowType flow = TQZLFlowType::ftProcess;
};

// Plays each sequence from a cleared state. Tools with a fixed number of picks finish in edEnd,
// mostly with outline 0, though the radial and diameter dimensions end with codes 24 to 27.
// Polyline and bezier stay in edPickNext however many points come, and trim stays in edPickRef, so
// something other than a pick has to end them.
TEST_F(TActTest, PickTransitionsOfEveryDrawingTool) {
  // Corner figures are stored as minimum then maximum on each axis: picks (50,10) and (10,40)
  // become (10,10) and (50,40). Centre figures keep the pick order, as swapping would turn the rim
  // point into the centre. A bezier inserts points at one and two thirds of each new segment, so n
  // picks give 3n-2 points. From (0,0) to (-2,5) the thirds are (-0.67,1.67) and (-1.33,3.33),
  // each rounded by itself to (-1,2) and (-1,3).
  const std::vector<Sequence> rows = {
      {"selection band", A::eaSelection, {{1, 2, S::edSelectDrag, 1}, {5, 6, S::edPickPoint, 0}}, {{1, 2}, {5, 6}}},
      {"point", A::eaPoint, {{3, 4, S::edEnd, 0}}, {{3, 4}}},
      {"text: caret, then no outline", A::eaText, {{3, 4, S::edEnd, 10}, {5, 6, S::edEnd, 0}}, {{3, 4}, {5, 6}}},
      {"barcode", A::eaBarcode, {{3, 4, S::edEnd, 0}}, {{3, 4}}},
      {"line", A::eaLine, {{0, 0, S::edPickSecond, 3}, {9, 9, S::edEnd, 0}}, {{0, 0}, {9, 9}}},
      {"rectangle: corners ordered", A::eaRectangle, {{50, 10, S::edPickSecond, 5}, {10, 40, S::edEnd, 0}},
       {{10, 10}, {50, 40}}},
      {"package", A::eaPackage, {{50, 40, S::edPickSecond, 5}, {10, 10, S::edEnd, 0}}, {{10, 10}, {50, 40}}},
      {"polyline stays open", A::eaPolyline,
       {{0, 0, S::edPickNext, 3}, {5, 0, S::edPickNext, 3}, {5, 5, S::edPickNext, 3}}, {{0, 0}, {5, 0}, {5, 5}}},
      {"bezier: two control points a third apart", A::eaBezier,
       {{0, 0, S::edPickNext, 3}, {300, 600, S::edPickNext, 3}, {600, 0, S::edPickNext, 3}},
       {{0, 0}, {100, 200}, {200, 400}, {300, 600}, {400, 400}, {500, 200}, {600, 0}}},
      {"bezier thirds round half to even each", A::eaBezier, {{0, 0, S::edPickNext, 3}, {-2, 5, S::edPickNext, 3}},
       {{0, 0}, {-1, 2}, {-1, 3}, {-2, 5}}},
      {"arc", A::eaArc, {{0, 0, S::edPickSecond, 7}, {1, 1, S::edPickThird, 9}, {2, 0, S::edEnd, 0}},
       {{0, 0}, {1, 1}, {2, 0}}},
      {"circle by three points", A::eaCircle3P,
       {{0, 0, S::edPickSecond, 7}, {1, 1, S::edPickThird, 8}, {2, 0, S::edEnd, 0}}, {{0, 0}, {1, 1}, {2, 0}}},
      {"circle by two points: corners", A::eaCircle2P, {{9, 9, S::edPickSecond, 7}, {1, 1, S::edEnd, 0}},
       {{1, 1}, {9, 9}}},
      {"circle by centre: pick order kept", A::eaCirclePR, {{100, 100, S::edPickRadio, 6}, {40, 60, S::edEnd, 0}},
       {{100, 100}, {40, 60}}},
      {"level", A::eaLevel, {{100, 100, S::edPickRadio, 6}, {40, 60, S::edEnd, 0}}, {{100, 100}, {40, 60}}},
      {"ellipse", A::eaEllipse,
       {{0, 0, S::edPickRadioX, 11}, {5, 0, S::edPickRadioY, 11}, {0, 3, S::edEnd, 0}}, {{0, 0}, {5, 0}, {0, 3}}},
      {"dimension", A::eaDim, {{0, 0, S::edPickSecond, 3}, {9, 0, S::edPickSide, 0}, {4, 4, S::edEnd, 0}},
       {{0, 0}, {9, 0}, {4, 4}}},
      {"angle dimension", A::eaDimAng,
       {{0, 0, S::edSecondRef, 0}, {9, 0, S::edPickSide, 0}, {4, 4, S::edEnd, 0}}, {{0, 0}, {9, 0}, {4, 4}}},
      {"join", A::eaJoin, {{0, 0, S::edSecondRef, 0}, {9, 0, S::edEnd, 0}}, {{0, 0}, {9, 0}}},
      {"radial 1", A::eaDimRad1, {{1, 1, S::edEnd, 24}}, {{1, 1}}},
      {"radial 2", A::eaDimRad2, {{1, 1, S::edEnd, 25}}, {{1, 1}}},
      {"diameter 1", A::eaDimDia1, {{1, 1, S::edEnd, 26}}, {{1, 1}}},
      {"diameter 2", A::eaDimDia2, {{1, 1, S::edEnd, 27}}, {{1, 1}}},
      {"trim collects without a step", A::eaTrim, {{1, 1, S::edPickRef, 0}}, {{1, 1}}},
      {"poly connector bend points", A::eaPolyLink, {{1, 1, S::edPickFirst, 17}}, {{1, 1}}},
      {"flow decision", A::eaFlow, {{0, 0, S::edPickSecond, 12}, {5, 5, S::edEnd, 0}}, {{0, 0}, {5, 5}},
       TQZLFlowType::ftDecision},
  };
  for (const Sequence& r : rows) {
    SCOPED_TRACE(r.name);
    TAct::Clear();
    // The flow type has to be in place before the first pick, because that pick is what chooses
    // the outline.
    TAct::FlowType = r.flow;
    TAct::SetCurAction(r.action);
    for (const Pick& p : r.picks) {
      TAct::AddPoint(p.x, p.y);
      EXPECT_EQ(TAct::State, p.state) << p.x << "," << p.y;
      EXPECT_EQ(TAct::Feedback, p.feedback) << p.x << "," << p.y;
    }
    EXPECT_EQ(PointList(), r.points);
    // Covers the inserted bezier control points and the reordered corners as well as the points
    // taken over as picked.
    for (const TQZLBPoint& p : TAct::Points) EXPECT_FALSE(p.IsValid);
  }
}

TEST_F(TActTest, FlowBoxOutlines) {
  using F = TQZLFlowType;
  // Several types share a code: both document types use 13, and the types without a shape of their
  // own fall back to 5, the code the rectangle tool shows after its first corner.
  const std::pair<F, int> rows[] = {
      {F::ftDecision, 12}, {F::ftDocument, 13}, {F::ftMultiDocument, 13}, {F::ftTerminator, 14},
      {F::ftData, 15},     {F::ftPreparation, 18}, {F::ftEllipse, 19},     {F::ftStart, 20},
      {F::ftStep, 21},     {F::ftEnd, 22},      {F::ftProcess, 5},       {F::ftDatabase, 5},
      {F::ftPredefined, 5}, {F::ftManualInput, 5}, {F::ftManualOperation, 5}};
  for (auto [type, code] : rows) {
    TAct::Clear();
    TAct::FlowType = type;
    TAct::SetCurAction(A::eaFlow);
    TAct::AddPoint(0, 0);
    EXPECT_EQ(TAct::Feedback, code) << static_cast<int>(type);
  }
}

// Dirties fields of several kinds first, so that each zero or -1 below is the work of Reset and
// not a leftover default. The ellipse pick, the drag and the reference record all have to go,
// while the connector end and the last tool stay.
TEST_F(TActTest, ResetFromAnyStateReturnsToSelection) {
  TAct::SetCurAction(A::eaEllipse);
  TAct::AddPoint(1, 1);
  // SetMove makes eaMove the current tool and stores 3 in FromPos. The ellipse remains the last
  // tool, which the check after the reset relies on.
  TAct::SetMove(TQZLMoveType::mtRadioX, 3);
  TAct::ToPos = 4;
  TAct::FromID = 11;
  TAct::DataPto(1, 1, 2, 3, 4, 5, 6);
  const TQZLSInfo info = TAct::Reset();
  EXPECT_EQ(TAct::CurAction, A::eaSelection);
  EXPECT_EQ(TAct::State, S::edPickPoint);
  EXPECT_EQ(TAct::StateEditor, E::seSelect);
  EXPECT_EQ(TAct::Feedback, 0);
  EXPECT_EQ(TAct::MoveType, TQZLMoveType::mtNone);
  EXPECT_EQ(TAct::FromPos, 0);
  EXPECT_EQ(TAct::ToPos, 0);
  EXPECT_EQ(TAct::NumPoints(), 0);
  // -1 marks a reference record that has been reset. It differs from the 0 that reading an index
  // outside the records gives.
  EXPECT_EQ(TAct::BaseX(1), -1);
  EXPECT_EQ(TAct::IntY(1), -1);
  EXPECT_EQ(TAct::SinX(1), -1.0f);
  EXPECT_EQ(TAct::FromID, 11) << "the connector ends survive";
  EXPECT_EQ(TAct::LastAction, A::eaEllipse);
  EXPECT_EQ(info.aAction, "Selection");
  EXPECT_EQ(info.sState, "Select point");
}

// ResetPoly ends the figure but leaves the drag alive: the move type, the index in FromPos and the
// seDrag sub-mode stay, so the code handling the drag can still tell which point is being moved.
// Using Reset in its place would lose all three.
TEST_F(TActTest, ResetPolyKeepsTheMovedPointsIndex) {
  TAct::SetCurAction(A::eaPolyline);
  TAct::AddPoint(0, 0);
  TAct::SetMove(TQZLMoveType::mtPolyPoint, 2);
  TAct::ToPos = 5;
  TAct::ResetPoly();
  EXPECT_EQ(TAct::CurAction, A::eaSelection);
  EXPECT_EQ(TAct::State, S::edPickPoint);
  EXPECT_EQ(TAct::Feedback, 0);
  EXPECT_EQ(TAct::ToPos, 0);
  EXPECT_EQ(TAct::NumPoints(), 0);
  EXPECT_EQ(TAct::MoveType, TQZLMoveType::mtPolyPoint);
  EXPECT_EQ(TAct::FromPos, 2);
  EXPECT_EQ(TAct::StateEditor, E::seDrag);
  // The kept index goes only with this separate call, so whoever uses ResetPoly has to make it
  // once the index is no longer needed.
  TAct::ResetPos();
  EXPECT_EQ(TAct::FromPos, 0);
}

TEST_F(TActTest, ChoosingTheSameToolAgainRestartsItsPicking) {
  TAct::SetCurAction(A::eaRectangle);
  TAct::AddPoint(50, 10);
  ASSERT_EQ(TAct::State, S::edPickSecond);
  TAct::SetCurAction(A::eaRectangle);
  EXPECT_EQ(TAct::State, S::edPickFirst);
  // The outline code returns to 0 only when the tool changes. Here the tool is the same, so the 5
  // from the first corner stays although the state is back at edPickFirst.
  EXPECT_EQ(TAct::Feedback, 5);
  EXPECT_EQ(PointList(), (std::vector<std::pair<int64_t, int64_t>>{{50, 10}}));
  // The next pick starts the figure afresh: the abandoned point is not its first corner.
  TAct::AddPoint(1, 2);
  EXPECT_EQ(PointList(), (std::vector<std::pair<int64_t, int64_t>>{{1, 2}}));
  EXPECT_EQ(TAct::State, S::edPickSecond);
  // Likewise a centre picked after another tool's points.
  TAct::SetCurAction(A::eaCirclePR);
  TAct::AddPoint(7, 7);
  EXPECT_EQ(PointList(), (std::vector<std::pair<int64_t, int64_t>>{{7, 7}}));
}

// SetLastAction does one of three things. A polyline or bezier with at least one point is ended in
// edEnd with its points kept; a tool that is also the last one, with nothing picked, gives way to
// selection; and from selection the last drawing tool is chosen again. With no last tool,
// selection simply stays.
TEST_F(TActTest, SetLastAction) {
  struct Row {
    const char* name;
    A last, current;
    int picks;
    A action;
    S state;
    E editor;
    int points;
  };
  const Row rows[] = {
      {"polyline under way ends", A::eaPolyline, A::eaPolyline, 2, A::eaPolyline, S::edEnd, E::seSelect, 2},
      {"bezier under way ends", A::eaBezier, A::eaBezier, 1, A::eaBezier, S::edEnd, E::seSelect, 1},
      {"polyline not begun: same tool goes to selection", A::eaPolyline, A::eaPolyline, 0, A::eaSelection,
       S::edPickPoint, E::seSelect, 0},
      {"selection repeats the last tool", A::eaLine, A::eaSelection, 0, A::eaLine, S::edPickFirst, E::seDraw, 0},
      {"no last tool: stays", A::eaNone, A::eaSelection, 0, A::eaSelection, S::edPickPoint, E::seSelect, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TAct::Clear();
    // The last tool is set by really choosing it, as the editor would. Choosing selection
    // afterwards does not overwrite it, so the line row still finds eaLine to go back to.
    if (r.last != A::eaNone) TAct::SetCurAction(r.last);
    TAct::SetCurAction(r.current);
    // The points are (0,0), (10,0) and so on. Only whether there are any matters to the result,
    // not where they lie.
    for (int i = 0; i < r.picks; ++i) TAct::AddPoint(i * 10, 0);
    TAct::SetLastAction();
    EXPECT_EQ(TAct::CurAction, r.action);
    EXPECT_EQ(TAct::State, r.state);
    EXPECT_EQ(TAct::StateEditor, r.editor);
    EXPECT_EQ(TAct::NumPoints(), r.points);
  }
}

// SetMove's second caption depends on the kind of drag. Single points give Point, radius handles
// give Radio, and whole objects, the eight side and corner handles and the text give Objects;
// three kinds give no caption.
TEST_F(TActTest, SetMoveCaptions) {
  using M = TQZLMoveType;
  const std::pair<M, const char*> rows[] = {
      {M::mtNone, ""},      {M::mtObjects, "Objects"}, {M::mtRadio, "Radio"},   {M::mtLinkCurve, ""},
      {M::mtBezier, "Point"}, {M::mtBezierCtrl, "Point"}, {M::mtPoint, "Point"}, {M::mtPolyPoint, "Point"},
      {M::mtRadioX, "Radio"}, {M::mtRadioY, "Radio"}, {M::mtArc, "Point"},     {M::mtNW, "Objects"},
      {M::mtN, "Objects"},  {M::mtNE, "Objects"},    {M::mtW, "Objects"},     {M::mtE, "Objects"},
      {M::mtSW, "Objects"}, {M::mtS, "Objects"},     {M::mtSE, "Objects"},    {M::mtText, "Objects"},
      {M::mtDispWidth, ""}};
  ASSERT_EQ(std::size(rows), static_cast<size_t>(EnumTraits<M>::count));
  for (auto [type, caption] : rows) {
    TAct::Clear();
    TAct::SetCurAction(A::eaLine);
    // One pick brings the line tool to edPickSecond, a state SetMove has no reason to set, so
    // finding it afterwards shows that the move left it alone.
    TAct::AddPoint(1, 1);
    const TQZLSInfo info = TAct::SetMove(type, 3);
    EXPECT_EQ(info.aAction, "Move");
    EXPECT_EQ(info.sState, caption) << static_cast<int>(type);
    EXPECT_EQ(TAct::CurAction, A::eaMove);
    EXPECT_EQ(TAct::MoveType, type);
    EXPECT_EQ(TAct::FromPos, 3);
    EXPECT_EQ(TAct::StateEditor, E::seDrag);
    EXPECT_EQ(TAct::State, S::edPickSecond) << "a move keeps the picking state";
    EXPECT_EQ(TAct::LastAction, A::eaLine);
  }
}

// AddLink takes an item id and an anchor position. The first accepted call fills the From pair and
// the second the To pair, but when a second end is accepted depends on the tool.
TEST_F(TActTest, ConnectorEnds) {
  TAct::SetCurAction(A::eaLink);
  TAct::AddLink(7, 2);
  EXPECT_EQ(TAct::State, S::edPickSecond);
  EXPECT_EQ(TAct::Feedback, 16);
  TAct::AddLink(9, 4);
  EXPECT_EQ(TAct::State, S::edEnd);
  EXPECT_EQ(TAct::Feedback, 0);
  EXPECT_EQ((std::vector<int>{TAct::FromID, TAct::FromPos, TAct::ToID, TAct::ToPos}),
            (std::vector<int>{7, 2, 9, 4}));
  // For eaLink, edEnd means that both ends are known, so a third call must not overwrite the
  // finished connector.
  TAct::AddLink(1, 1);  // nothing left to pick
  EXPECT_EQ(TAct::ToID, 9);

  // Clear also zeroes the connector ends, which Reset keeps. Without it the check for ToID 0 below
  // would still find the 9 from the first half.
  TAct::Clear();
  TAct::SetCurAction(A::eaPolyLink);
  TAct::AddLink(3, 1);
  EXPECT_EQ(TAct::State, S::edPickNext);
  EXPECT_EQ(TAct::Feedback, 17);
  TAct::AddPoint(100, 200);
  TAct::AddLink(5, 5);  // bend points still wanted: ignored
  EXPECT_EQ(TAct::ToID, 0);
  // With eaPolyLink, edEnd means that the bend points are done and the second end is now wanted,
  // the opposite of its meaning for eaLink. The caller has to set this state itself, since neither
  // AddPoint nor AddLink leaves edPickNext.
  TAct::SetState(S::edEnd);
  TAct::AddLink(5, 6);
  EXPECT_EQ(TAct::State, S::edEnd);
  EXPECT_EQ(TAct::Feedback, 0);
  EXPECT_EQ((std::vector<int>{TAct::FromID, TAct::FromPos, TAct::ToID, TAct::ToPos}),
            (std::vector<int>{3, 1, 5, 6}));
  // Only the bend point is in the list. The ends are held as id and position and never become
  // points.
  EXPECT_EQ(TAct::NumPoints(), 1);

  TAct::Clear();
  TAct::SetCurAction(A::eaLine);
  TAct::AddLink(3, 1);
  EXPECT_EQ(TAct::FromID, 0) << "other tools take no connector end";
}

// The flag separates picking on from confirming. Trim moves to edPickNextRef without it, stays
// there while it is false, and goes to edTrim when it is true; extend goes through the same middle
// state to edExtend. In a state with no step defined, such as the first reference of a join, the
// call changes nothing.
TEST_F(TActTest, NextStep) {
  struct Row {
    A action;
    S from;
    bool right;
    A toAction;
    S to;
  };
  const Row rows[] = {
      {A::eaText, S::edEnd, false, A::eaEdText, S::edEditing},
      {A::eaText, S::edPickPoint, false, A::eaText, S::edPickPoint},
      {A::eaTrim, S::edPickRef, false, A::eaTrim, S::edPickNextRef},
      {A::eaTrim, S::edPickNextRef, false, A::eaTrim, S::edPickNextRef},
      {A::eaTrim, S::edPickNextRef, true, A::eaTrim, S::edTrim},
      {A::eaExtend, S::edPickRef, true, A::eaExtend, S::edPickNextRef},
      {A::eaExtend, S::edPickNextRef, true, A::eaExtend, S::edExtend},
      {A::eaEquidist, S::edPickRef, false, A::eaEquidist, S::edPick1Distance},
      {A::eaEquidist, S::edPick1Distance, true, A::eaEquidist, S::edPick1Distance},
      {A::eaJoin, S::edFirstRef, true, A::eaJoin, S::edFirstRef},
  };
  for (const Row& r : rows) {
    TAct::Clear();
    // SetActionState puts the tool straight into the state under test, so the rows need no picks
    // to get there.
    TAct::SetActionState(r.action, r.from);
    TAct::NextStep(r.right);
    EXPECT_EQ(TAct::CurAction, r.toAction) << static_cast<int>(r.action) << "/" << static_cast<int>(r.from);
    EXPECT_EQ(TAct::State, r.to) << static_cast<int>(r.action) << "/" << static_cast<int>(r.from);
  }
  // Going from a finished text to eaEdText must also bring the values that choosing this tool
  // gives, the outline 10 and the drawing sub-mode, and not just change the action and state.
  TAct::SetActionState(A::eaText, S::edEnd);
  TAct::NextStep(false);
  EXPECT_EQ(TAct::Feedback, 10);
  EXPECT_EQ(TAct::StateEditor, E::seDraw);
}

TEST_F(TActTest, EquidistancePicksTwoDistancePointsThenTheSide) {
  TAct::SetCurAction(A::eaEquidist);
  // This tool keeps the sub-mode it finds. Setting seSelect first shows that the first distance
  // pick is what switches to seDraw.
  TAct::SetStateEditor(E::seSelect);
  TAct::NextStep(false);
  TAct::AddPoint(0, 0);
  EXPECT_EQ(TAct::State, S::edPick2Distance);
  EXPECT_EQ(TAct::Feedback, 3);
  EXPECT_EQ(TAct::StateEditor, E::seDraw);
  TAct::AddPoint(0, 5);
  EXPECT_EQ(TAct::State, S::edPickSide);
  EXPECT_EQ(TAct::Feedback, 0);
}

// Distance works on coordinates converted to single precision and gives a whole number that never
// exceeds the Int64 maximum. From (0,0) to (3,3) the length is 4.243, so the result is 4.
TEST_F(TActTest, Distance) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Row {
    int64_t x1, y1, x2, y2, distance;
  };
  // Near 100000000 neighbouring Single values are 8 apart, so 100000001 and 100000000 become equal
  // and only the 10 on the other axis counts. From kMin to kMax the true difference, 2^64-1, does
  // not fit and the result stops at kMax. Points 3 and 4 below kMax on the two axes round to the
  // same Single as kMax, giving 0 and not 5.
  const Row rows[] = {
      {0, 0, 3000, 4000, 5000},
      {0, 5, 0, -7, 12},
      {-7, 3, 5, 3, 12},
      {4, 4, 4, 4, 0},
      {0, 0, 1, 1, 1},  // 1.414 rounds down
      {0, 0, 3, 3, 4},  // 4.243
      // Coordinates so large that Single cannot tell them apart count as the same.
      {100000001, 0, 100000000, 10, 10},
      // Near the Int64 limits the differences do not wrap.
      {kMin, 0, kMax, 0, kMax},
      {0, kMin, 0, kMax, kMax},
      {kMin, kMin, kMax, kMax, kMax},
      {kMax, kMax, kMax - 3, kMax - 4, 0},  // the same Single values
  };
  for (const Row& r : rows) {
    // The points are assigned directly, because AddPoint would depend on the current tool and
    // might reorder them. Distance takes zero-based positions in this list.
    TAct::Points = {TQZLBPoint{r.x1, r.y1, false}, TQZLBPoint{r.x2, r.y2, false}};
    EXPECT_EQ(TAct::Distance(0, 1), r.distance) << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
    // Swapping the two points must not change the result, also where the difference is cut off at
    // the limit.
    EXPECT_EQ(TAct::Distance(1, 0), r.distance);
  }
}

// Only the first three points take part: in the row with four, the last has the smallest X and
// still stays last. Points with equal X are not exchanged with each other, but they can change
// places when another point moves past them: (1,0), (1,1), (0,2) gives (0,2), (1,1), (1,0), the
// first and third swapped. Callers cannot count on pick order among equal X.
TEST_F(TActTest, OrderPointsArcSortsTheFirstThreeByXStably) {
  struct Row {
    std::vector<std::pair<int64_t, int64_t>> in, out;
  };
  const Row rows[] = {
      {{{3, 0}, {1, 1}, {2, 2}}, {{1, 1}, {2, 2}, {3, 0}}},
      {{{3, 0}, {2, 1}, {1, 2}}, {{1, 2}, {2, 1}, {3, 0}}},
      {{{1, 0}, {1, 1}, {0, 2}}, {{0, 2}, {1, 1}, {1, 0}}},
      {{{5, 0}, {5, 1}, {5, 2}, {0, 3}}, {{5, 0}, {5, 1}, {5, 2}, {0, 3}}},
      {{{5, 0}, {1, 1}}, {{5, 0}, {1, 1}}},  // fewer than three: unchanged
  };
  for (const Row& r : rows) {
    TAct::Points.clear();
    for (auto [x, y] : r.in) TAct::Points.push_back(TQZLBPoint{x, y, false});
    TAct::OrderPointsArc();
    EXPECT_EQ(PointList(), r.out);
  }
}

// Starts from Reset so that untouched records read -1, which is what shows that record 2 was not
// written.
TEST_F(TActTest, ReferenceRecords) {
  TAct::Reset();
  // Each of the three calls writes its own pair of fields in the record and leaves the other two
  // pairs as they were, so all six values can be read back together.
  TAct::DataBase(1, 10, 20);
  TAct::DataInt(2, 30, 40);   // any index writes record 1
  TAct::DataSingle(3, 1.5f, 2.5f);
  EXPECT_EQ(TAct::BaseX(1), 10);
  EXPECT_EQ(TAct::BaseY(1), 20);
  EXPECT_EQ(TAct::IntX(1), 30);
  EXPECT_EQ(TAct::IntY(1), 40);
  EXPECT_EQ(TAct::SinX(1), 1.5f);
  EXPECT_EQ(TAct::SinY(1), 2.5f);
  EXPECT_EQ(TAct::BaseX(2), -1);
  // Reading just below or above the records gives 0 and does not fail, so a caller cannot tell a
  // bad index from a stored 0.
  for (int i : {0, 4, -1}) {
    EXPECT_EQ(TAct::BaseX(i), 0);
    EXPECT_EQ(TAct::BaseY(i), 0);
    EXPECT_EQ(TAct::IntX(i), 0);
    EXPECT_EQ(TAct::SinY(i), 0.0f);
  }
  // DataPto replaces the whole record in one call, in the order base, integer and single pair: 7
  // lands in BaseX, 9 in IntX, and the last 0 overwrites the 2.5 in SinY.
  TAct::DataPto(1, 7, 8, 9, 0, 0, 0);
  EXPECT_EQ(TAct::BaseX(1), 7);
  EXPECT_EQ(TAct::IntX(1), 9);
  EXPECT_EQ(TAct::SinY(1), 0.0f);
  // Unlike AddPoint, these two calls return empty captions and leave the point list empty, as the
  // count at the end confirms.
  EXPECT_EQ(TAct::AddPointInt(1, 2, 3, 4).aAction, "");
  EXPECT_EQ(TAct::AddPointSin(1, 2, 3, 4).sState, "");
  EXPECT_EQ(TAct::NumPoints(), 0);
}

}  // namespace
}  // namespace pnd
