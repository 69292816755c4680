// The diagram loader and its three layouts: the layered flow chart (flow charts and mind maps),
// the sequence chart and the cause-and-effect chart. Every layout first computes where its items
// go without touching the document, so that a drawing too large for the paper is refused before
// the document is cleared; then it builds the items through the factory inside one update
// bracket, which makes the load one undo step.
#include "component/diagram_layouts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "component/factory.h"
#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/update_guard.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"
#include "import/diagram_model.h"
#include "import/diagram_parsers.h"
#include "import/gantt_parser.h"
#include "import/regex.h"
#include "render/chart_components.h"
#include "render/line_components.h"
#include "render/text_components.h"

namespace pnd {

namespace {

// Lengths in micrometres.
constexpr int64_t kMargin = 10000;
constexpr int64_t kTitleTop = 20000;  // where a drawing with a title starts

float MM(int64_t aBase) { return BaseToUnit(TQZLUnits::unMM, aBase); }

// The paper is held in 32 bits: a drawing whose paper would pass that range cannot be shown, and
// its connector bends (also 32-bit) would be clamped.
void CheckPaper(int64_t aWidth, int64_t aHeight) {
  // The sizes arrive as 64-bit micrometres, so the test sees the true value before anything
  // narrows it. INT32_MAX micrometres is 2147483.647 mm, the figure in the message. LoadDiagram
  // calls this before it clears the document, so a refused drawing costs the user nothing.
  if (aWidth > INT32_MAX || aHeight > INT32_MAX)
    throw ERangeError("The diagram is too large: its paper would exceed 2147483 mm");
}

void SetPaper(TPNDBaseLabel& aOwner, int64_t aWidth, int64_t aHeight) {
  aOwner.Measure().SetPaperSizeMM(MM(aWidth), MM(aHeight));
}

// Must test the same condition as AddTitle: the room for a title is reserved here, and the title
// is added there.
int64_t DrawingTop(const TPNDDiagramModel& aModel) { return aModel.Title().empty() ? kMargin : kTitleTop; }

// The title of the flow and cause-and-effect charts.
void AddTitle(TPNDBaseLabel& aOwner, const TPNDDiagramModel& aModel) {
  if (aModel.Title().empty()) return;
  TPNDText* title = TPNDFactory::AddBaseText(aOwner, kMargin, kMargin);
  title->SetText(aModel.Title());
  title->SetFontHeight(6);
  title->SetBold(true);
}

// The model tells "A" from "a"; the document's unique-ID rule does not, and an ID may also be the
// default ID of an item built before. Such a box keeps its default ID: its connectors join it by
// internal id, so the drawing stays whole instead of the load stopping half-way.
void SetBoxID(TPNDFlow& aBox, const std::string& aID) {
  // Only EPondari is absorbed; an exception of another kind still ends the load.
  try {
    aBox.SetID(aID);
  } catch (const EPondari&) {
  }
}

// A box of a node: shape, fill, ID and text as the node gives them.
TPNDFlow& AddNodeBox(TPNDBaseLabel& aOwner, TPNDDiagramModel& aModel, const TQZLDiagNode& aNode, int64_t x,
                     int64_t y, int64_t aWidth, int64_t aHeight) {
  TPNDFlow& box = *TPNDFactory::AddBaseFlow(aOwner, x, y, aWidth, aHeight, aNode.Shape);
  if (aNode.HasBackColor) box.SetBackColor(aNode.BackColor);
  SetBoxID(box, aNode.ID);
  box.SetText(aNode.Text);
  // LayoutFlowChart finds the ends of its connectors through this entry, so every box has to be
  // built before the first edge is handled.
  aModel.SetNodeInId(aNode.ID, box.InID());
  return box;
}

TQZLTermType EdgeEnd(TQZLDiagEdgeArrow aArrow) {
  switch (aArrow) {
    case TQZLDiagEdgeArrow::eaArrow: return TQZLTermType::ttFillArrow;
    case TQZLDiagEdgeArrow::eaCross: return TQZLTermType::ttCross;
    case TQZLDiagEdgeArrow::eaCircle: return TQZLTermType::ttFillCircle;
    case TQZLDiagEdgeArrow::eaRhombus: return TQZLTermType::ttRhombus;
    case TQZLDiagEdgeArrow::eaFillRhombus: return TQZLTermType::ttFillRhombus;
    case TQZLDiagEdgeArrow::eaNone: break;
  }
  return TQZLTermType::ttNone;
}

// ---- Flow chart ----

constexpr int64_t kBoxWidth = 40000, kBoxHeight = 18000, kColumnPitch = 55000, kRowPitch = 34000;

// The vectors run parallel to the model's Nodes(), so a plan fits only the model it was made from.
// right and bottom are the far edges of the boxes, without the paper margin.
struct TFlowPlan {
  std::vector<int32_t> level;
  std::vector<int64_t> x, y;  // top left corners of the boxes
  int64_t right = 0, bottom = 0;
};

// Gives each node a level by a breadth-first walk, then a slot within its level in model order,
// and turns the two into box corners. Levels run along the chart's direction and slots across it.
// Reads the model only, so it can run before the document is touched.
TFlowPlan PlanFlowChart(const TPNDDiagramModel& aModel) {
  const auto& nodes = aModel.Nodes();
  const auto& edges = aModel.Edges();
  const size_t n = nodes.size();
  TFlowPlan plan;
  if (n == 0) return plan;

  // Levels: breadth first from the nodes nothing leads to. The outgoing edges of each node, in
  // edge order, make the walk linear in nodes plus edges.
  std::vector<int32_t> from(edges.size()), to(edges.size());
  std::vector<int32_t> inDegree(n, 0);
  std::vector<size_t> outStart(n + 1, 0);
  for (size_t e = 0; e < edges.size(); ++e) {
    from[e] = aModel.NodeIndexOf(edges[e].FromID);
    to[e] = aModel.NodeIndexOf(edges[e].ToID);
    // An edge from a node to itself does not count as leading to it; otherwise such a node could
    // not start the walk. NodeIndexOf gives a negative index for an ID that names no node, and
    // those ends are skipped.
    if (from[e] >= 0 && to[e] >= 0 && from[e] != to[e]) ++inDegree[to[e]];
    if (from[e] >= 0) ++outStart[from[e] + 1];
  }
  // Each count was stored one place to the right, so the running sum turns the counts into start
  // offsets. With two edges out of node 0 and one out of node 1, {0, 2, 1} becomes {0, 2, 3}: node
  // 0 owns the targets 0 and 1, node 1 owns target 2.
  for (size_t i = 0; i < n; ++i) outStart[i + 1] += outStart[i];
  std::vector<int32_t> outTargets(outStart[n]);
  {
    // One write position per node, starting at its offset. Going through the edges in order keeps
    // each node's targets in edge order. A target may be negative here, which the walk below tests
    // for.
    std::vector<size_t> fill(outStart.begin(), outStart.end() - 1);
    for (size_t e = 0; e < edges.size(); ++e)
      if (from[e] >= 0) outTargets[fill[from[e]]++] = to[e];
  }
  std::vector<int32_t>& level = plan.level;
  level.assign(n, -1);
  // Nothing is taken off the queue; head just moves along it. A node enters only while its level
  // is -1, so it enters once, the reserved n places are enough and rings cannot keep the walk
  // going.
  std::vector<int32_t> queue;
  queue.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (inDegree[i] == 0) {
      level[i] = 0;
      queue.push_back(static_cast<int32_t>(i));
    }
  // Every node has something leading to it, as in a plain ring: the first node then starts the
  // walk.
  if (queue.empty()) {
    level[0] = 0;
    queue.push_back(0);
  }
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t u = queue[head];
    for (size_t k = outStart[u]; k < outStart[u + 1]; ++k) {
      const int32_t t = outTargets[k];
      if (t >= 0 && level[t] == -1) {
        // The first arrival fixes the level, so a level is the smallest number of edges from a
        // start. With A to B, B to C and A to C, both B and C get level 1, and the edge from B to
        // C joins two boxes of the same level.
        level[t] = level[u] + 1;
        queue.push_back(t);
      }
    }
  }
  // Nodes the walk did not reach, such as a ring standing apart from the start nodes, join level
  // 0. From here on every level is a valid index into count.
  for (int32_t& l : level)
    if (l == -1) l = 0;

  // Slots within the levels.
  const int32_t levels = 1 + *std::max_element(level.begin(), level.end());
  std::vector<int64_t> count(levels, 0);
  std::vector<int64_t> pos(n);
  for (size_t i = 0; i < n; ++i) pos[i] = count[level[i]]++;
  const int64_t maxCount = *std::max_element(count.begin(), count.end());
  const int64_t last = levels - 1;

  const int64_t top = DrawingTop(aModel);
  const bool leftRight = aModel.Direction() == TQZLFlowDirection::fdLeftRight;
  const bool mindMap = aModel.Kind() == TQZLDiagramKind::dkMindMap;
  plan.x.resize(n);
  plan.y.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const int64_t l = level[i];
    if (leftRight) {
      // In a mind map the root level takes column last and the sides spread out from it. With
      // three levels last is 2: a level 1 node goes to column 1 on the left side or column 3 on
      // the right.
      const int64_t c = !mindMap ? l : nodes[i].Side < 0 ? last - l : last + l;
      plan.x[i] = kMargin + kColumnPitch * c;
      // Centres a short level against the fullest one. With 3 slots in the fullest level and 1
      // here, the box moves down by 34000 * 2 / 2, one whole row; a difference of one slot gives
      // half a row. Both sides of a mind map share the slots of a level.
      plan.y[i] = top + kRowPitch * pos[i] + (kRowPitch * (maxCount - count[l])) / 2;
    } else {
      plan.x[i] = kMargin + kColumnPitch * pos[i] + (kColumnPitch * (maxCount - count[l])) / 2;
      plan.y[i] = top + kRowPitch * l;
    }
    plan.right = std::max(plan.right, plan.x[i] + kBoxWidth);
    plan.bottom = std::max(plan.bottom, plan.y[i] + kBoxHeight);
  }
  return plan;
}

// Builds all boxes first and the connectors after them, because a connector needs the internal ids
// of both its boxes. aPlan must come from PlanFlowChart on the same model, as it is read by node
// index.
void LayoutFlowChart(TPNDBaseLabel& aOwner, TPNDDiagramModel& aModel, const TFlowPlan& aPlan) {
  const auto& nodes = aModel.Nodes();
  const size_t n = nodes.size();
  if (n == 0) return;
  AddTitle(aOwner, aModel);

  std::vector<int32_t> font(n);
  std::vector<int64_t> cx(n), cy(n);
  for (size_t i = 0; i < n; ++i) {
    const TQZLDiagNode& node = nodes[i];
    TPNDFlow& box = AddNodeBox(aOwner, aModel, node, aPlan.x[i], aPlan.y[i], kBoxWidth, kBoxHeight);
    // Kept in micrometres even for a box without text, where it is the largest size: the edge
    // labels below take the smaller font of their two boxes as an upper limit.
    font[i] = FitFlowFontHeight(node.Text, node.Shape);
    if (!node.Text.empty()) box.SetFontHeight(MM(font[i]));
    cx[i] = aPlan.x[i] + kBoxWidth / 2;
    cy[i] = aPlan.y[i] + kBoxHeight / 2;
  }

  const bool leftRight = aModel.Direction() == TQZLFlowDirection::fdLeftRight;
  const bool mindMap = aModel.Kind() == TQZLDiagramKind::dkMindMap;
  const std::vector<int32_t>& level = aPlan.level;
  for (const TQZLDiagEdge& edge : aModel.Edges()) {
    const int32_t a = aModel.GetNodeInId(edge.FromID), b = aModel.GetNodeInId(edge.ToID);
    // An end without a box gives 0, and the edge is left out before its node indices are used to
    // read the plan.
    if (a == 0 || b == 0) continue;
    const int32_t f = aModel.NodeIndexOf(edge.FromID), t = aModel.NodeIndexOf(edge.ToID);
    // Only an edge to a lower level goes around the boxes. One between boxes of the same level
    // takes the direct route below.
    const bool backward = level[f] > level[t];
    TPNDLink* link = nullptr;
    int64_t labelX = (cx[f] + cx[t]) / 2, labelY = (cy[f] + cy[t]) / 2;
    if (backward && leftRight) {
      // Around the boxes, 8 mm below the lower one.
      const int64_t yb = std::max(cy[f], cy[t]) + 17000;
      link = TPNDFactory::AddBasePolyLink(aOwner, a, b, 11, 11, TQZLinkType::ltPolyline, {cx[f], yb, cx[t], yb});
      labelY = yb;
    } else if (backward) {
      // Around the boxes, 7.5 mm left of the leftmost one.
      const int64_t xb = std::min(cx[f], cx[t]) - 27500;
      link = TPNDFactory::AddBasePolyLink(aOwner, a, b, 15, 15, TQZLinkType::ltPolyline, {xb, cy[f], xb, cy[t]});
      labelX = xb;
    } else {
      // As the layouts use them, anchor 3 faces up, 7 right, 11 down and 15 left. An edge to a
      // higher level leaves along the chart's direction. Boxes of one level stand side by side
      // across that direction, so their edge uses the other pair: 11 to 3 in a left-to-right
      // chart, 7 to 15 otherwise.
      int16_t fromAnchor, toAnchor;
      if (mindMap) {
        const bool leftSide = nodes[t].Side < 0;
        fromAnchor = leftSide ? 15 : 7;
        toAnchor = leftSide ? 7 : 15;
      } else if (leftRight) {
        fromAnchor = level[f] < level[t] ? 7 : 11;
        toAnchor = level[f] < level[t] ? 15 : 3;
      } else {
        fromAnchor = level[f] < level[t] ? 11 : 7;
        toAnchor = level[f] < level[t] ? 3 : 15;
      }
      link = TPNDFactory::AddBaseLink(aOwner, a, b, fromAnchor, toAnchor,
                                      mindMap ? TQZLinkType::ltCurve : TQZLinkType::ltDirLine);
    }
    link->SetToType(EdgeEnd(edge.Arrow));
    link->SetFromType(EdgeEnd(edge.FromArrow));
    if (edge.Dotted) link->SetLineType(TQZLineType::ii0505);

    if (edge.Text.empty()) continue;
    // The label's size from the boxes' fonts and the room between the boxes, from 2.5 to 4 mm.
    double fh = std::min(font[f], font[t]);
    const double d = std::hypot(static_cast<double>(cx[t] - cx[f]), static_cast<double>(cy[t] - cy[f]));
    // The text may fill 60% of the distance between the centres, at 0.52 of the font height per
    // character. For boxes one row apart (34000), 10 characters give 20400 / 5.2 = 3923; 20
    // characters give 1961, which the next line raises to 2500. The distance is 0 for an edge from
    // a box to itself, and the skip of empty texts above keeps the divisor from being 0.
    if (d > 0) fh = std::min(fh, std::trunc(0.6 * d / (0.52 * static_cast<double>(Utf16Length(edge.Text)))));
    fh = std::max(std::min(fh, 4000.0), 2500.0);
    TPNDText* label = TPNDFactory::AddBaseText(aOwner, labelX, labelY);
    label->SetText(edge.Text);
    label->SetFontHeight(MM(static_cast<int64_t>(fh)));
    label->SetHorzAlign(TQZLHorzAlign::haCenter);
    label->SetVertAlign(TQZLVertAlign::vaCenter);
  }
  // The margin also holds the connectors that go around the boxes: they run 8 mm below the lowest
  // box or 7.5 mm left of the leftmost at most, within the 10 mm added here and kept on the left.
  // Enlarging those detours means enlarging the margin.
  SetPaper(aOwner, aPlan.right + kMargin, aPlan.bottom + kMargin);
}

// ---- Sequence chart ----

constexpr int64_t kRow = 15000, kFirstRow = 27500, kFirstCentre = 27500, kCentreSpread = 155000;
// These fit together: a head box ends at 8000 + 12000 = 20000, where the lifelines start. The
// first centre less half a box width is 10000, the page margin, and the last centre plus half a
// width is 200000 on paper 210000 wide.
constexpr int64_t kHeadTop = 8000, kLifelineTop = 20000, kParticipantWidth = 35000, kParticipantHeight = 12000;
constexpr int64_t kNoteWidth = 40000, kNoteHeight = 15000, kLabelHeight = 5000;
constexpr TAlphaColor kInk = 0xFF000000, kLifeline = 0xFF808080, kBoxFill = 0xFFE6E6FA, kNoteInk = 0xFFDAA520,
                      kNoteFill = 0xFFFFFFE0;

// Used for the paper check and again for the layout, so both see the same height. With 4 events
// the bottom is 102500 and the foot boxes start at 90500. The last row is then at 72500, and a
// note on it ends at 82500, 8 mm above them.
int64_t SequenceBottom(const TPNDDiagramModel& aModel) {
  return static_cast<int64_t>(aModel.SeqEvents().size()) * kRow + 42500;
}

TQZLTermType MessageEnd(TQZLSeqArrow aArrow) {
  switch (aArrow) {
    case TQZLSeqArrow::saOpen: return TQZLTermType::ttArrow;
    case TQZLSeqArrow::saCross: return TQZLTermType::ttCross;
    case TQZLSeqArrow::saNone: return TQZLTermType::ttNone;
    case TQZLSeqArrow::saFilled: break;
  }
  return TQZLTermType::ttFillArrow;
}

void AddParticipantBox(TPNDBaseLabel& aOwner, const std::string& aText, int64_t cx, int64_t y) {
  const int64_t x = cx - kParticipantWidth / 2;
  TPNDFactory::AddBaseRectangle(aOwner, x, y, kParticipantWidth, kParticipantHeight);
  TPNDParagraph* text = TPNDFactory::AddBaseParagraph(aOwner, x, y, kParticipantWidth, kParticipantHeight);
  text->SetText(aText);
  text->SetHorzAlign(TQZLHorzAlign::haCenter);
  text->SetVertAlign(TQZLVertAlign::vaCenter);
  text->SetFontHeight(4);
  text->SetBold(true);
}

// The layer's style changes through the plain setters: they leave the items already built alone.
void LayoutSequence(TPNDBaseLabel& aOwner, const TPNDDiagramModel& aModel) {
  const auto& participants = aModel.Participants();
  const int64_t n = static_cast<int64_t>(participants.size());
  if (n == 0) return;
  // A single participant has no gap to divide, so the spacing is 0 and it stays at the first
  // centre. Three participants stand 77500 apart, at 27500, 105000 and 182500.
  const int64_t spacing = n >= 2 ? kCentreSpread / (n - 1) : 0;
  TPNDLayer& layer = aOwner.ActiveLayer();
  layer.SetFontName("Arial");
  layer.SetFontHeight(3.5f);
  layer.SetFontColor(kInk);
  layer.SetPenWidth(0.2f);
  const int64_t bottom = SequenceBottom(aModel);
  const int64_t footTop = bottom - kParticipantHeight;

  std::unordered_map<std::string, int64_t> centre;
  centre.reserve(participants.size());
  std::vector<int64_t> cx(participants.size());
  for (int64_t k = 0; k < n; ++k) {
    cx[k] = kFirstCentre + k * spacing;
    // When an ID occurs twice, the events go to the later participant, while each of the two still
    // gets its own lifeline and boxes.
    centre.insert_or_assign(participants[k].ID, cx[k]);
  }
  auto centreOf = [&centre](const std::string& aID, int64_t& aX) {
    const auto it = centre.find(aID);
    if (it == centre.end()) return false;
    aX = it->second;
    return true;
  };

  if (!aModel.Title().empty()) {
    TPNDText* title = TPNDFactory::AddBaseText(aOwner, kMargin, 4000);
    title->SetText(aModel.Title());
    title->SetFontHeight(5);
    title->SetBold(true);
  }
  // Items take the layer's colours as they are when the item is built, so each colour has to be
  // set before the items meant to have it.
  layer.SetColor(kLifeline);
  for (int64_t k = 0; k < n; ++k)
    TPNDFactory::AddBaseLine(aOwner, cx[k], kLifelineTop, cx[k], footTop)->SetLineType(TQZLineType::ii0505);
  layer.SetColor(kInk);
  layer.SetBackColor(kBoxFill);
  for (int64_t k = 0; k < n; ++k) {
    AddParticipantBox(aOwner, participants[k].Display, cx[k], kHeadTop);
    AddParticipantBox(aOwner, participants[k].Display, cx[k], footTop);
  }

  int64_t y = kFirstRow;
  for (const TQZLSeqEvent& event : aModel.SeqEvents()) {
    int64_t x1 = 0, x2 = 0;
    if (event.EventType == TQZLSeqEventType::seMessage) {
      // A message with an unknown participant, or from one to itself, draws nothing. Its row is
      // still used up.
      if (centreOf(event.FromActor, x1) && centreOf(event.ToActor, x2) && x1 != x2) {
        layer.SetColor(kInk);
        // The label's box ends at y, so its text stands right on the arrow. Taking the smaller x
        // and the absolute width lets the same call serve arrows to the left and to the right.
        TPNDParagraph* label =
            TPNDFactory::AddBaseParagraph(aOwner, std::min(x1, x2), y - kLabelHeight, std::abs(x2 - x1), kLabelHeight);
        label->SetText(event.Text);
        label->SetHorzAlign(TQZLHorzAlign::haCenter);
        label->SetVertAlign(TQZLVertAlign::vaBottom);
        TPNDArrowLine* arrow = TPNDFactory::AddBaseArrowLine(aOwner, x1, y, x2, y);
        arrow->SetFromType(TQZLTermType::ttNone);
        arrow->SetToType(MessageEnd(event.Arrow));
        if (event.Dotted) arrow->SetLineType(TQZLineType::ii0505);
      }
    } else if (centreOf(event.FromActor, x1)) {
      int64_t nx;
      if (event.NotePosition == "left of") {
        nx = x1 - 59500;  // its right edge 2 mm left of the participant box
      } else if (event.NotePosition == "over") {
        // A note over two participants is centred between them: centres 27500 and 105000 give a
        // left edge of 66250 - 20000 = 46250. If the second name is absent or unknown, the note is
        // centred on the first.
        nx = !event.ToActor.empty() && centreOf(event.ToActor, x2) ? (x1 + x2) / 2 - kNoteWidth / 2
                                                                    : x1 - kNoteWidth / 2;
      } else {
        nx = x1 + 19500;  // 2 mm right of the participant box
      }
      layer.SetBackColor(kNoteFill);
      layer.SetColor(kNoteInk);
      TPNDFactory::AddBaseRectangle(aOwner, nx, y - 5000, kNoteWidth, kNoteHeight);
      TPNDParagraph* note = TPNDFactory::AddBaseParagraph(aOwner, nx, y - 5000, kNoteWidth, kNoteHeight);
      note->SetText(event.Text);
      note->SetHorzAlign(TQZLHorzAlign::haCenter);
      note->SetVertAlign(TQZLVertAlign::vaCenter);
      // The colours go back at once, so that neither later items nor the layer itself are left
      // with the note's colours.
      layer.SetBackColor(kBoxFill);
      layer.SetColor(kInk);
    }
    // Advances for events that drew nothing too, because SequenceBottom counts every event.
    y += kRow;
  }
  SetPaper(aOwner, 210000, bottom + kMargin);
}

// ---- Cause-and-effect chart ----

constexpr int64_t kCauseWidth = 38000, kCauseHeight = 16000, kDepthPitch = 26000, kSiblingStep = 50000;

// The vectors run parallel to the model's Nodes(). The root has branch -1 and depth 0 and is not
// in count. attach is the x where a node's branch meets the spine; the connectors read it for
// nodes that hang directly on the root.
struct TIshikawaPlan {
  std::vector<int32_t> parent, depth, branch, order;
  std::vector<int64_t> x, y, attach;
  // Nodes per branch and depth.
  std::unordered_map<int64_t, int32_t> count;
  int32_t root = 0;
  int64_t spineY = 0, spineEnd = 0, right = 0, bottom = 0;
  int32_t Count(int32_t aBranch, int32_t aDepth) const {
    const auto it = count.find(Key(aBranch, aDepth));
    return it == count.end() ? 0 : it->second;
  }
  // Puts the branch in the upper 32 bits and the depth in the lower, so no two pairs share a key.
  static int64_t Key(int32_t aBranch, int32_t aDepth) {
    return (static_cast<int64_t>(aBranch) << 32) | static_cast<uint32_t>(aDepth);
  }
};

// Finds each node's parent and the root, then gives every other node a depth, a branch and an
// order among the nodes of its branch and depth. Only when all nodes are counted are the pitch and
// the spine's height known, so the coordinates take a second pass.
TIshikawaPlan PlanIshikawa(const TPNDDiagramModel& aModel) {
  const auto& nodes = aModel.Nodes();
  const int32_t n = static_cast<int32_t>(nodes.size());
  TIshikawaPlan p;
  if (n == 0) return p;
  p.parent.assign(n, -1);
  for (const TQZLDiagEdge& edge : aModel.Edges()) {
    const int32_t t = aModel.NodeIndexOf(edge.ToID), f = aModel.NodeIndexOf(edge.FromID);
    // Edges lead from parent to child. With several edges into one node, the last one decides the
    // parent.
    if (t >= 0 && f >= 0 && t != f) p.parent[t] = f;
  }
  // The first node without a parent is the head; if every node has one, it is node 0.
  p.root = 0;
  for (int32_t i = 0; i < n; ++i)
    if (p.parent[i] == -1) {
      p.root = i;
      break;
    }

  p.depth.assign(n, 0);
  p.branch.assign(n, -1);
  p.order.assign(n, 0);
  int32_t branches = 0, maxSlots = 1, maxDepth = 0;
  std::unordered_map<int64_t, int32_t> seen;  // nodes so far per branch and depth
  for (int32_t k = 0; k < n; ++k) {
    if (k != p.root) {
      const int32_t parent = p.parent[k];
      // A depth can be built only on one already computed, so a parent that comes later in the
      // list counts as none. Such a node, like a second one without a parent, gets depth 1 and
      // opens a branch of its own. This also keeps rings from causing endless work.
      p.depth[k] = parent == -1 || parent >= k ? 1 : p.depth[parent] + 1;
      p.branch[k] = p.depth[k] == 1 ? branches++ : p.branch[parent];
    }
    p.order[k] = seen[TIshikawaPlan::Key(p.branch[k], p.depth[k])]++;
    maxSlots = std::max(maxSlots, p.order[k] + 1);
    maxDepth = std::max(maxDepth, p.depth[k]);
    if (k != p.root) ++p.count[TIshikawaPlan::Key(p.branch[k], p.depth[k])];
  }
  if (branches == 0) branches = 1;

  const int64_t columns = (static_cast<int64_t>(branches) + 1) / 2;
  const int64_t pitch = (static_cast<int64_t>(maxSlots) + 2) * kSiblingStep;
  // The deepest box above the spine reaches (maxDepth + 1) * 26000 plus half a box height upwards.
  // The extra maxSlots steps keep it at least 18 mm below the top of the drawing.
  p.spineY = DrawingTop(aModel) + (static_cast<int64_t>(maxDepth) + maxSlots + 1) * kDepthPitch;
  p.spineEnd = SatAdd(kMargin, SatMul(columns, pitch));

  p.x.assign(n, 0);
  p.y.assign(n, 0);
  p.attach.assign(n, 0);
  p.x[p.root] = p.spineEnd;
  p.y[p.root] = p.spineY - kCauseHeight / 2;
  p.right = SatAdd(p.spineEnd, kCauseWidth);
  int64_t left = p.spineEnd;
  p.bottom = p.spineY + kCauseHeight;
  for (int32_t k = 0; k < n; ++k) {
    if (k == p.root) continue;
    // Branches 0 and 1 share the first column, 2 and 3 the next. With one node per row the pitch
    // is 150000, so branch 0 meets the spine at 85000 and its box starts at 16000. The box's
    // centre is then 50 mm left of that point, which gives the bone its slant.
    p.attach[k] = SatAdd(kMargin + pitch / 2, SatMul(p.branch[k] / 2, pitch));
    p.x[k] = SatAdd(p.attach[k] - 69000, IshikawaSiblingOffset(p.order[k], p.Count(p.branch[k], p.depth[k])));
    // Depth 1 lies 52 mm from the spine, and each further depth adds 26 mm. The node's Side alone
    // decides between above and below.
    const int64_t reach = (static_cast<int64_t>(p.depth[k]) + 1) * kDepthPitch;
    p.y[k] = (nodes[k].Side < 0 ? p.spineY - reach : p.spineY + reach) - kCauseHeight / 2;
    p.right = std::max(p.right, SatAdd(p.x[k], kCauseWidth));
    left = std::min(left, p.x[k]);
    p.bottom = std::max(p.bottom, p.y[k] + kCauseHeight);
  }
  if (left < kMargin) {
    const int64_t shift = kMargin - left;
    for (int32_t k = 0; k < n; ++k) {
      p.x[k] = SatAdd(p.x[k], shift);
      p.attach[k] = SatAdd(p.attach[k], shift);
    }
    p.spineEnd = SatAdd(p.spineEnd, shift);
    p.right = SatAdd(p.right, shift);
  }
  return p;
}

void LayoutIshikawa(TPNDBaseLabel& aOwner, TPNDDiagramModel& aModel, const TIshikawaPlan& aPlan) {
  const auto& nodes = aModel.Nodes();
  const size_t n = nodes.size();
  if (n == 0) return;
  AddTitle(aOwner, aModel);
  // The spine ends at the left edge of the head box, at half its height.
  TPNDFactory::AddBaseArrowLine(aOwner, kMargin, aPlan.spineY, aPlan.spineEnd, aPlan.spineY);
  std::vector<int32_t> box(n);
  for (size_t i = 0; i < n; ++i) {
    TPNDFlow& flow = AddNodeBox(aOwner, aModel, nodes[i], aPlan.x[i], aPlan.y[i], kCauseWidth, kCauseHeight);
    if (!nodes[i].Text.empty()) flow.SetFontHeight(3);
    box[i] = flow.InID();
  }
  for (const TQZLDiagEdge& edge : aModel.Edges()) {
    const int32_t t = aModel.NodeIndexOf(edge.ToID), f = aModel.NodeIndexOf(edge.FromID);
    if (t < 0 || f < 0) continue;
    const bool above = nodes[t].Side < 0;
    // Connectors run from the child to its parent, towards the spine: above it from the child's
    // lower side to the parent's upper side, below it the other way round.
    const int16_t childAnchor = above ? 11 : 3, parentAnchor = above ? 3 : 11;
    TPNDLink* link;
    if (f == aPlan.root) {
      // A diagonal bone to the spine, then along it to the head.
      link = TPNDFactory::AddBasePolyLink(aOwner, box[t], box[f], childAnchor, 15, TQZLinkType::ltPolyline,
                                          {aPlan.attach[t], aPlan.spineY});
    } else {
      // The bends of the children of one row of siblings lie on rows of their own between the boxes.
      const int64_t k = aPlan.Count(aPlan.branch[f], aPlan.depth[f]);
      const int64_t base = above ? aPlan.y[t] + kCauseHeight : aPlan.y[f] + kCauseHeight;
      const int64_t other = above ? aPlan.y[f] : aPlan.y[t];
      // Rows are 26 mm apart and boxes 16 mm high, which leaves a gap of 10 mm. With three parents
      // in the row, their children's bends lie 2.5, 5 and 7.5 mm into the gap, so connectors of
      // different parents do not run on top of each other.
      const int64_t yb = base + ((other - base) * (static_cast<int64_t>(aPlan.order[f]) + 1)) / (k + 1);
      link = TPNDFactory::AddBasePolyLink(aOwner, box[t], box[f], childAnchor, parentAnchor, TQZLinkType::ltPolyline,
                                          {aPlan.x[t] + kCauseWidth / 2, yb, aPlan.x[f] + kCauseWidth / 2, yb});
    }
    link->SetFromType(TQZLTermType::ttNone);
    link->SetToType(TQZLTermType::ttNone);
  }
  SetPaper(aOwner, aPlan.right + kMargin, aPlan.bottom + kMargin);
}

}  // namespace

// The PlantUML tag may stand anywhere in the text; the Mermaid word must begin a line, not
// necessarily the first. The text is passed through ValidUtf8 before it is wrapped for matching.
bool IsGanttDiagramText(const std::string& aText) {
  static const TRegex plantUML(R"(@startgantt\b)", TRegex::kCaseless);
  static const TRegex mermaid(R"(^\s*gantt\b)", TRegex::kCaseless | TRegex::kMultiLine);
  const std::string text = ValidUtf8(aText);
  const TCheckedUtf8 checked{text};
  return plantUML.Match(checked).Success() || mermaid.Match(checked).Success();
}

// Tries sizes from 4 mm down in steps of 0.25 mm, wrapping the words by an estimated character
// width, and returns the first that fits the shape's text area. "Order paid" in a decision has 9
// characters per line at 4000, so two lines need 10000 of the 9000 available; at 3750 a line holds
// 10 characters and the text fits. The result is in micrometres.
int32_t FitFlowFontHeight(const std::string& aText, TQZLFlowType aShape) {
  constexpr int32_t kLargest = 4000;
  if (aText.empty()) return kLargest;
  int64_t width, height;  // the text area
  switch (aShape) {
    case TQZLFlowType::ftDecision: width = 20000, height = 9000; break;
    case TQZLFlowType::ftTerminator:
    case TQZLFlowType::ftEllipse:
    case TQZLFlowType::ftStart: width = 28000, height = 11700; break;
    case TQZLFlowType::ftDatabase: width = 32000, height = 9900; break;
    case TQZLFlowType::ftData:
    case TQZLFlowType::ftManualInput:
    case TQZLFlowType::ftManualOperation:
    case TQZLFlowType::ftPreparation:
    case TQZLFlowType::ftStep:
    case TQZLFlowType::ftEnd: width = 26000, height = 12600; break;
    default: width = 34000, height = 13500; break;
  }
  // Word lengths in UTF-16 units; words end at spaces, CR and LF.
  std::vector<int64_t> words;
  size_t start = 0;
  const std::string_view text(aText);
  while (start <= text.size()) {
    size_t end = text.find_first_of(" \r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.push_back(static_cast<int64_t>(Utf16Length(text.substr(start, end - start))));
    // When the last word ends at the end of the text, this passes text.size() and ends the loop.
    // Runs of separators give empty pieces, which are not stored.
    start = end + 1;
  }
  if (words.empty()) return kLargest;
  for (int32_t n = kLargest; n >= 1750; n -= 250) {
    const int64_t charWidth = static_cast<int64_t>(std::nearbyint(n * 0.52));
    const int64_t perLine = std::max<int64_t>(width / charWidth, 1);
    int64_t lines = 1, current = 0, longest = 0;
    for (const int64_t length : words) {
      longest = std::max(longest, length);
      if (current == 0) {
        current = length;
      } else if (current + 1 + length <= perLine) {
        current += 1 + length;
      } else {
        ++lines;
        current = length;
      }
    }
    const int64_t lineHeight = static_cast<int64_t>(std::nearbyint(n * 1.25));
    if (lines * lineHeight <= height && longest <= perLine) return n;
  }
  // The smallest size is returned without a test, so a long text may still not fit at it.
  return 1500;
}

// Spreads a row of siblings evenly around its centre, alternating left and right. Three get 0,
// -50000 and 50000; four get -25000, 25000, -75000 and 75000. An even count has no middle place,
// hence the half step.
int64_t IshikawaSiblingOffset(int32_t aOrder, int32_t aCount) {
  if (aCount <= 1) return 0;
  if (aCount % 2 != 0) {
    if (aOrder == 0) return 0;
    const int64_t s = (static_cast<int64_t>(aOrder) + 1) / 2;
    return aOrder % 2 != 0 ? -s * kSiblingStep : s * kSiblingStep;
  }
  const int64_t s = aOrder / 2;
  const int64_t offset = s * kSiblingStep + kSiblingStep / 2;
  return aOrder % 2 == 0 ? -offset : offset;
}

void UseDiagramSheet(TPNDBaseLabel& aOwner) {
  // Only the labelling mode is changed; a document in another mode keeps it.
  if (aOwner.EditorMode() == TQZLEditorMode::emLabelling) aOwner.SetEditorMode(TQZLEditorMode::emFlowChart);
}

// Every answer of False before the update bracket, and the refusal of an oversized paper, comes
// while the document is still unchanged. The steps therefore have to stay in this order: parse,
// check for content, plan, check the paper, then clear and build.
bool TPNDFactory::LoadDiagram(TPNDBaseLabel& aOwner, const std::string& aText, TQZLDiagramFormat aFormat) {
  if (TrimDiagramText(aText).empty()) return false;
  if (IsGanttDiagramText(aText)) {
    // The chart clears the document before it finds that a text holds no task (a tag in another
    // letter case reads as no task), while a diagram load that answers False leaves the document
    // as it was: such a text stops here.
    TGanttParser probe;
    probe.Parse(aText);
    if (probe.Elements().empty()) return false;
    return LoadGantt(aOwner, aText);
  }
  const std::unique_ptr<TPNDDiagramModel> model = ParseDiagram(aText, aFormat);
  const TQZLDiagramKind kind = model->Kind();
  // A sequence chart keeps its content in the participants, the other kinds in the nodes.
  if (kind == TQZLDiagramKind::dkSequence ? model->Participants().empty() : model->Nodes().empty()) return false;

  // Where everything goes, before the document changes.
  TFlowPlan flow;
  TIshikawaPlan fishbone;
  switch (kind) {
    case TQZLDiagramKind::dkSequence: CheckPaper(210000, SequenceBottom(*model) + kMargin); break;
    case TQZLDiagramKind::dkIshikawa:
      fishbone = PlanIshikawa(*model);
      CheckPaper(SatAdd(fishbone.right, kMargin), SatAdd(fishbone.bottom, kMargin));
      break;
    default:
      flow = PlanFlowChart(*model);
      CheckPaper(flow.right + kMargin, flow.bottom + kMargin);
      break;
  }

  TPNDUpdateGuard bracket(aOwner, true);
  aOwner.Clear(TQZLClearOpts{TQZLClear::cleAll}, true);
  UseDiagramSheet(aOwner);
  // The layouts give font heights as plain millimetre numbers, so the unit has to be set before
  // they run.
  aOwner.SetUnits(TQZLUnits::unMM);
  switch (kind) {
    case TQZLDiagramKind::dkSequence: LayoutSequence(aOwner, *model); break;
    case TQZLDiagramKind::dkIshikawa: LayoutIshikawa(aOwner, *model, fishbone); break;
    default: LayoutFlowChart(aOwner, *model, flow); break;
  }
  bracket.Commit();
  return aOwner.ItemsCount() > 0;
}

bool TPNDFactory::LoadMermaid(TPNDBaseLabel& aOwner, const std::string& aMermaid) {
  // The format matters only for texts that are not Gantt charts: LoadDiagram recognises those
  // first, so they load through here as well.
  return LoadDiagram(aOwner, aMermaid, TQZLDiagramFormat::dgMermaid);
}

}  // namespace pnd
