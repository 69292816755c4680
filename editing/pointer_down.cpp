// The press of the interactive editor: picks of the drawing tools and the item each completes,
// selection clicks, reference picks of the construction tools and connector picks.
#include <cmath>
#include <vector>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/item_base.h"
#include "document/update_guard.h"
#include "editing/edit_action.h"
#include "editing/editor_support.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

using A = TQZLEdAction;
using S = TQZLEdState;
using K = TQZLItemType;
using editing::Pickable;

// Turns a press into one step of the current tool. PickEditor takes the tool and its state from
// TAct, stores the pick there and, once the state says the tool has what it needs, builds the item
// through CreateSelected, advances or resets the tool and sends the notifications. Selection
// clicks run through PickSelect and SelectionUpkeep, which may turn into a text edit; construction
// tools go through PickReference, which either toggles a reference item or hands the hit item to
// CadAction. TAct and fSelection are shared by all of these steps, so whatever a new item needs
// from TAct has to be read before the reset that follows its creation.
constexpr uint8_t Ck(TQZChangeKind k) { return ChangeCode(k); }

// Picks are counted from 0 here, while the circle data kept by FindCircle is stored and read back
// under index 1.
TQZLBPoint P(int i) { return TAct::Points.at(static_cast<size_t>(i)); }

// The property-inspector field a new item opens at once; {0, 0} for none.
struct TOpenField {
  int32_t kind = 0, pos = 0;
};

// A tool listed here sends no ckEditStep when a pick leaves it unfinished; the info event still
// fires. Points do not reach that test, because PickEditor completes them whatever the state is.
bool IsSinglePick(A a) {
  switch (a) {
    case A::eaPoint: case A::eaText: case A::eaBarcode: case A::eaPDF417: case A::eaDataMatrix:
    case A::eaQRCode: case A::eaPolyText: case A::eaSymbol:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Ending the gesture first closes the undo record of a preceding drag, so the next change does not
// join it. A document that is not editable still accepts selection clicks. For the connector tools
// bx and by are not a position: they are narrowed to 32 and 16 bits and passed to AddLink.
void TPNDBaseLabel::PickEditor(int64_t bx, int64_t by, int32_t gap, TShiftState Shift, bool aRefLines) {
  GestureEnd();
  // The tool is read once. The tests further down, up to the one for eaText after the item is
  // made, use this copy and so do not depend on what a reset does to TAct.
  const A a = TAct::CurAction;
  if (!Editable() && a != A::eaSelection) return;
  switch (a) {
    case A::eaNone: case A::eaMove: case A::eaMoveText:
      return;
    case A::eaSelection:
      // PickSelect returns true for any hit, also one that removes an item from the selection or
      // starts a move. The branch below therefore belongs to clicks on empty space.
      if (!PickSelect(bx, by, gap, Shift, aRefLines)) {
        ClearRefLines();
        fInfo = TAct::AddPoint(bx, by);
      }
      return;
    case A::eaEdText:
      // The result is not needed: on a miss PickSelect itself resets the tool and clears the
      // selection if something was selected.
      PickSelect(bx, by, gap, Shift, false);
      return;
    case A::eaPolyline: case A::eaPolygon: case A::eaBezier:
      // These tools have no fixed number of picks, so each press adds a point and returns without
      // testing for the end state.
      fInfo = TAct::AddPoint(bx, by);
      Notify(Ck(TQZChangeKind::ckEditStep));
      FireInfoEvent(true);
      return;
    case A::eaTrim: case A::eaExtend: {
      // An extension needs a boundary. Once none is selected any more (the selection cleared, or
      // the boundary deleted or undone), no click could extend anything: the tool starts again
      // with the pick of its first boundary instead of ignoring every click.
      if (a == A::eaExtend && TAct::State == S::edExtend && fSelection.empty()) fInfo = TAct::SetCurAction(a);
      // Read after the possible restart above, so the click that restarts the extension is handled
      // in the new state within the same press.
      const S s = TAct::State;
      if (s == S::edPickRef || s == S::edPickNextRef) {
        // Once a boundary exists, a plain click first tries to trim what it hits. If nothing can
        // be trimmed it falls through and toggles a boundary instead; holding Shift skips the
        // attempt, so a further boundary can be added where a trim would have succeeded.
        if (a == A::eaTrim && s == S::edPickNextRef && !fSelection.empty() && !Shift.Contains(TShiftKey::ssShift) &&
            PickReference(gap, Shift, true, bx, by)) {
          return;
        }
        if (PickReference(gap, Shift, false, bx, by)) fInfo = TAct::NextStep(false);
      } else {
        // The boundaries are settled in this state, so the click applies the tool. A miss changes
        // neither the step nor the references.
        PickReference(gap, Shift, true, bx, by);
      }
      return;
    }
    case A::eaJoin:
      if (TAct::State == S::edFirstRef) {
        // The first click marks an item as reference, and its position is kept as a pick. The
        // second runs the tool on another item; if CadAction accepts none, the state stays as it
        // is and the next click tries again.
        if (PickReference(gap, Shift, false, bx, by)) fInfo = TAct::AddPoint(bx, by);
      } else if (TAct::State == S::edSecondRef && PickReference(gap, Shift, true, bx, by)) {
        fInfo = TAct::Reset();
        ClearSelection(true);
        Notify(Ck(TQZChangeKind::ckAction));
      }
      return;
    case A::eaEquidist:
      switch (TAct::State) {
        case S::edPickRef:
          // The reference comes first, then the distance picks, then the side. The step moves on
          // after a hit, so a click on empty space leaves the tool waiting for its reference.
          if (PickReference(gap, Shift, false, bx, by)) {
            fInfo = TAct::NextStep(false);
            Notify(Ck(TQZChangeKind::ckEditStep));
          }
          break;
        case S::edPick1Distance:
          fInfo = TAct::AddPoint(bx, by);
          FireInfoEvent(true);
          break;
        case S::edPick2Distance:
          fInfo = TAct::AddPoint(bx, by);
          Notify(Ck(TQZChangeKind::ckAction));
          FireInfoEvent(true);
          break;
        case S::edPickSide:
          // The reference picked in the first step is still the front of the selection; the click
          // tells CadAction where the side lies.
          if (!fSelection.empty()) CadAction(fSelection.front(), bx, by);
          break;
        default:
          break;
      }
      return;
    case A::eaDimAng:
      if (TAct::State == S::edFirstRef || TAct::State == S::edSecondRef) {
        // Both line picks come through here, and the click positions become picks 0 and 1. They
        // are needed later to find which segment of each item was meant; pick 2 is the side click.
        if (PickReference(gap, Shift, false, bx, by)) {
          fInfo = TAct::AddPoint(bx, by);
          Notify(Ck(TQZChangeKind::ckAction));
        }
      } else if (TAct::State == S::edPickSide) {
        fInfo = TAct::AddPoint(bx, by);
        auto create = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3, int64_t x4,
                          int64_t y4) {
          // P(2) is read while the item is being created, which is before the reset below discards
          // the picks.
          CreateSelected(true, [&] { return NewDimAngle(x1, y1, x2, y2, x3, y3, x4, y4, P(2).X, P(2).Y); });
        };
        int64_t a1, b1, a2, b2, c1, d1, c2, d2;
        // PickReference appends to the selection, so its order follows the clicks: pick 0 is
        // looked up on the first item and pick 1 on the second.
        if (fSelection.size() >= 2) {
          if (GetItemLineSegment(fSelection[0], P(0).X, P(0).Y, a1, b1, a2, b2) &&
              GetItemLineSegment(fSelection[1], P(1).X, P(1).Y, c1, d1, c2, d2)) {
            create(a1, b1, a2, b2, c1, d1, c2, d2);
          }
        } else if (fSelection.size() == 1 && (fSelection[0]->ItemType() == K::itPolyLine ||
                                              fSelection[0]->ItemType() == K::itPolygon)) {
          TPNDBaseItem* item = fSelection[0];
          int i = -1, j = -1;
          // With a single polyline or polygon both clicks fell on the same item, which
          // PickReference leaves selected for this purpose. Two different segments are required.
          if (GetItemLineSegmentIndex(item, P(0).X, P(0).Y, i, a1, b1, a2, b2) &&
              GetItemLineSegmentIndex(item, P(1).X, P(1).Y, j, c1, d1, c2, d2) && i != j) {
            const int n = item->NumPoints();
            const bool closing = item->ItemType() == K::itPolygon && ((i == 1 && j == n) || (j == 1 && i == n));
            // The two segments must share a corner. In a polygon of 5 points, segments 2 and 3 are
            // neighbours, and 1 and 5 meet where the outline closes although their numbers differ
            // by 4; 2 and 4 are refused. An open polyline has no closing pair.
            if (std::abs(i - j) == 1 || closing) create(a1, b1, a2, b2, c1, d1, c2, d2);
          }
        }
        // This runs whether or not a dimension was made, so an unsuitable pair of segments also
        // ends the tool and clears its references.
        fInfo = TAct::Reset();
        ClearSelection(true);
        Notify(Ck(TQZChangeKind::ckAction));
        FireInfoEvent(true);
      }
      return;
    case A::eaDimRad1: case A::eaDimRad2: case A::eaDimDia1: case A::eaDimDia2:
      // FindCircle must run first because it stores the centre and radius. The end state is tested
      // separately below, so the press that finds the circle can also create the dimension.
      if (TAct::State == S::edPickCircle && FindCircle(gap, bx, by)) fInfo = TAct::AddPoint(bx, by);
      if (TAct::State == S::edEnd) {
        const int64_t cx = TAct::BaseX(1), cy = TAct::BaseY(1), r = TAct::IntX(1);
        // The angle is in radians, from the centre to the click: centre (100, 100) and click (100,
        // 300) give atan2(200, 0), about 1.5708. The coordinates are widened before the
        // subtraction, so the difference cannot overflow 64 bits.
        const float angle = static_cast<float>(std::atan2(static_cast<long double>(P(0).Y) - cy,
                                                          static_cast<long double>(P(0).X) - cx));
        CreateSelected(true, [&] { return a == A::eaDimRad1 ? NewDimRadial1(cx, cy, r, angle) : a == A::eaDimRad2 ? NewDimRadial2(cx, cy, r, angle) : a == A::eaDimDia1 ? NewDimDiameter1(cx, cy, r, angle) : NewDimDiameter2(cx, cy, r, angle); });
        fInfo = TAct::Reset();
        Notify(Ck(TQZChangeKind::ckAction));
      }
      FireInfoEvent(true);
      return;
    case A::eaLink:
      fInfo = TAct::AddLink(static_cast<int32_t>(bx), static_cast<int16_t>(by));
      if (TAct::State == S::edEnd) {
        CreateSelected(true, [&] { return NewLink(TAct::FromID, TAct::ToID, TAct::FromPos, TAct::ToPos, TAct::LinkType); });
        fInfo = TAct::Reset();
        Notify(Ck(TQZChangeKind::ckAction));
      } else {
        Notify(Ck(TQZChangeKind::ckEditStep));
      }
      FireInfoEvent(true);
      return;
    case A::eaPolyLink:
      // The state is tested before the press is added, unlike for eaLink. A press in the first
      // state gives the starting link, presses in the next state add route points, and a press
      // that finds the end state gives the closing link and creates the connector.
      if (TAct::State == S::edPickFirst) {
        fInfo = TAct::AddLink(static_cast<int32_t>(bx), static_cast<int16_t>(by));
        Notify(Ck(TQZChangeKind::ckEditStep));
      } else if (TAct::State == S::edPickNext) {
        fInfo = TAct::AddPoint(bx, by);
        Notify(Ck(TQZChangeKind::ckEditStep));
      } else if (TAct::State == S::edEnd) {
        fInfo = TAct::AddLink(static_cast<int32_t>(bx), static_cast<int16_t>(by));
        const std::vector<int64_t> pts = editing::PickedPoints();
        CreateSelected(true, [&] { return NewPolyLink(TAct::FromID, TAct::ToID, TAct::FromPos, TAct::ToPos, TAct::LinkType, pts); });
        fInfo = TAct::Reset();
        Notify(Ck(TQZChangeKind::ckAction));
      } else {
        Notify(Ck(TQZChangeKind::ckEditStep));
      }
      FireInfoEvent(true);
      return;
    default:
      break;
  }

  // The drawing tools: pick, and create the item once the tool has all its points.
  fInfo = TAct::AddPoint(bx, by);
  // Tools still lacking picks leave here. What follows can therefore assume a finished tool, or a
  // point, which is complete with one pick.
  if (TAct::State != S::edEnd && a != A::eaPoint) {
    if (a == A::eaDim && TAct::State == S::edPickSide) Notify(Ck(TQZChangeKind::ckAction));
    if (!IsSinglePick(a)) Notify(Ck(TQZChangeKind::ckEditStep));
    FireInfoEvent(true);
    return;
  }

  // Picks the tool did not need repeat the one before, so P is not asked for an index that was not
  // filled. With a single pick p1 and p2 equal p0, and w and h are 0.
  const TQZLBPoint p0 = P(0);
  const int n = TAct::NumPoints();
  const TQZLBPoint p1 = n > 1 ? P(1) : p0;
  const TQZLBPoint p2 = n > 2 ? P(2) : p1;
  // The size keeps its sign: from (10, 20) to (50, 5) it is w = 40 and h = -15, passed on to the
  // item unchanged.
  const int64_t w = SatSub(p1.X, p0.X), h = SatSub(p1.Y, p0.Y);
  bool paint = true, intersections = false;
  TOpenField field;
  // These choices are made before the creation because CreateSelected takes the paint flag when it
  // opens the update bracket. Tools not named keep painting on, with no intersection check and no
  // field to open.
  switch (a) {
    case A::eaLine: case A::eaArrowLine: case A::eaRectangle: case A::eaCirclePR: case A::eaCircle2P:
    case A::eaCircle3P: case A::eaArc: case A::eaEllipse:
      intersections = true;
      break;
    case A::eaParagraph: case A::eaRichText:
      paint = false;
      field = {9, 1};
      break;
    case A::eaFlow:
      paint = false;
      field = {9, 2};
      break;
    case A::eaPDF417: field = {9, 10}; break;
    case A::eaDataMatrix: field = {9, 11}; break;
    case A::eaQRCode: field = {9, 12}; break;
    case A::eaPolyText: field = {11, 2}; break;
    default: break;
  }
  // Called from inside the creation below, while TAct still holds picks 0 and 1.
  auto distance = [] { return TAct::Distance(1, 0); };
  CreateSelected(paint, [&]() -> TPNDBaseItem* {
    TPNDBaseItem* made = nullptr;
    switch (a) {
      case A::eaPoint: made = NewPoint(p0.X, p0.Y); break;
      case A::eaLine: made = NewLine(p0.X, p0.Y, p1.X, p1.Y); break;
      case A::eaArrowLine: made = NewArrowLine(p0.X, p0.Y, p1.X, p1.Y); break;
      case A::eaRectangle: made = NewRectangle(p0.X, p0.Y, w, h); break;
      case A::eaPackage:
        made = NewPackage(p0.X, p0.Y, w, h);
        if (made != nullptr) made->NotifyRecalc();
        break;
      case A::eaParagraph: made = NewParagraph(p0.X, p0.Y, w, h); break;
      case A::eaRichText: made = NewRichText(p0.X, p0.Y, w, h); break;
      case A::eaTable: made = NewTable(p0.X, p0.Y, w, h); break;
      case A::eaRank: made = NewRank(p0.X, p0.Y, w, h); break;
      case A::eaNutriScore: made = NewNutriScore(p0.X, p0.Y, w, h); break;
      case A::eaImage: made = NewImage(p0.X, p0.Y, w, h, {}, Shift.Contains(TShiftKey::ssCtrl)); break;
      case A::eaFlow: made = NewFlow(p0.X, p0.Y, w, h, TAct::FlowType); break;
      case A::eaCirclePR: made = NewCircle(p0.X, p0.Y, distance()); break;
      case A::eaCircle2P: made = NewCircle2P(p0.X, p0.Y, p1.X, p1.Y); break;
      case A::eaCircle3P: made = NewCircle3P(p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y); break;
      // A sector starts out as the full turn from 0 to 360; the picks set its centre and size, not
      // its angles.
      case A::eaSectorPR: made = NewSector(p0.X, p0.Y, distance(), 0, 360); break;
      case A::eaSector2P: made = NewSector2P(p0.X, p0.Y, p1.X, p1.Y, 0, 360); break;
      case A::eaSector3P: made = NewSector3P(p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y, 0, 360); break;
      case A::eaLevel: made = NewLevel(p0.X, p0.Y, distance()); break;
      case A::eaArc: made = NewArc3P(p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y); break;
      case A::eaEllipse:
        // One coordinate of each later pick counts: X of the second and Y of the third. With picks
        // (100, 100), (160, 130) and (90, 60) the values are 60 and 40.
        made = NewEllipse(p0.X, p0.Y, std::abs(SatSub(p1.X, p0.X)), std::abs(SatSub(p2.Y, p0.Y)));
        break;
      case A::eaText:
        // Measured at once, as a read of its record measures it: a layer font equal to the text's
        // own changes nothing that would queue it, and its second point would stay on the first.
        made = NewText(p0.X, p0.Y);
        if (made != nullptr) made->NotifyRecalc();
        break;
      case A::eaBarcode: made = NewBarcode(p0.X, p0.Y, "123456", TQZLBarType::btCODE39); break;
      case A::eaPDF417: made = NewPDF417(p0.X, p0.Y, "PDF417"); break;
      case A::eaDataMatrix: made = NewDataMatrix(p0.X, p0.Y, "DataMatrix"); break;
      case A::eaQRCode: made = NewQRCode(p0.X, p0.Y, "QRCode"); break;
      case A::eaPolyText: made = NewPolyText(p0.X, p0.Y); break;
      case A::eaSymbol: made = NewSymbol(p0.X, p0.Y); break;
      case A::eaDim: made = NewDim(p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y); break;
      default: break;
    }
    return made;
  });
  if (intersections) CheckIntersetions();
  // A text does not end its tool here but goes on to the next step; the other tools start over.
  fInfo = a == A::eaText ? TAct::NextStep(false) : TAct::Reset();
  if (field.kind != 0) {
    // The field is stored before the notification, so an observer answering ckOpenDialog can
    // already find it in fChangeVal.
    fChangeVal = TQZChangeValue{field.kind, field.pos, 0, true, {}};
    Notify(Ck(TQZChangeKind::ckOpenDialog));
  }
  Notify(Ck(TQZChangeKind::ckAction));
  FireInfoEvent(true);
}

// Completes a circle, sector or level from a number instead of a second click. Other tools and
// documents that are not editable are left alone.
void TPNDBaseLabel::PickEditor(int32_t b, TShiftState, bool) {
  GestureEnd();
  const A a = TAct::CurAction;
  if (!Editable() || (a != A::eaCirclePR && a != A::eaSectorPR && a != A::eaLevel)) return;
  // Without a centre there is nothing to measure from, so the value is dropped and the observers
  // are told the current step again.
  if (TAct::State != S::edPickRadio || TAct::NumPoints() < 1) {
    Notify(Ck(TQZChangeKind::ckEditStep));
    FireInfoEvent(true);
    return;
  }
  const TQZLBPoint p0 = P(0);
  // The number becomes a pick to the side of the centre: with p0.X = 500 and b = 200 the pick lies
  // at 700 on the same Y, and the distance comes out as 200. The sum saturates instead of
  // wrapping.
  fInfo = TAct::AddPoint(SatAdd(p0.X, b), p0.Y);
  const int64_t distance = TAct::Distance(1, 0);
  CreateSelected(false, [&] { return a == A::eaSectorPR ? NewSector(p0.X, p0.Y, distance, 0, 360) : a == A::eaCirclePR ? NewCircle(p0.X, p0.Y, distance) : NewLevel(p0.X, p0.Y, distance); });
  fInfo = TAct::Reset();
  Notify(Ck(TQZChangeKind::ckAction));
  FireInfoEvent(true);
}

void TPNDBaseLabel::FlowAction(TQZLFlowType aType) {
  TAct::FlowType = aType;
  SetAction(A::eaFlow);
}

void TPNDBaseLabel::LinkAction(TQZLinkType aType) {
  // LinkType is set before the tool starts, and both connector tools read it when they create the
  // item. A polyline needs route picks between its ends, hence a tool of its own.
  TAct::LinkType = aType;
  SetAction(aType == TQZLinkType::ltPolyline ? A::eaPolyLink : A::eaLink);
}

void TPNDBaseLabel::RequestRepaint() {
  fUpdate = true;
  Notify(Ck(TQZChangeKind::ckRepaint));
}

// Creation and selection run inside one update bracket, and Commit is reached when both succeed.
// An exception goes on to the caller, so the reset and the notifications written after the call
// are skipped; that is why the tool is reset here.
void TPNDBaseLabel::CreateSelected(bool aPaint, const std::function<TPNDBaseItem*()>& aCreate) {
  try {
    TPNDUpdateGuard guard(*this, aPaint);
    SetSelection(aCreate(), TQZLItemState::isSelected);
    guard.Commit();
  } catch (...) {
    // The guard has closed the bracket; the tool starts over.
    fInfo = TAct::Reset();
    throw;
  }
}

// Items are tried from the end of fItems, so of several under the pointer the last one in the list
// wins. A hit ends the search.
bool TPNDBaseLabel::PickSelect(int64_t bx, int64_t by, int32_t gap, TShiftState Shift, bool aRefLines) {
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) {
    TPNDBaseItem* item = it->get();
    if (!Pickable(*item) || !item->PickTest(bx, by, gap, true)) continue;
    const bool shift = Shift.Contains(TShiftKey::ssShift);
    // An unselected item joins the selection, replacing it unless Shift is held. A selected one
    // leaves it with Shift, and without Shift the press becomes the start of a move.
    if (!IsSelected(item)) {
      if (!shift) ClearSelection(false);
      AddToSelection(item, false);
      SelectionUpkeep(aRefLines);
    } else if (shift) {
      item->fState = TQZLItemState::isNormal;
      // The handler runs before the item is erased, so it still finds it in fSelection, though
      // already in the normal state.
      if (OnUnSelectItem) OnUnSelectItem(this, item);
      std::erase(fSelection, item);
      SelectionUpkeep(aRefLines);
    } else {
      if (Editable()) {
        fInfo = TAct::SetMove(TQZLMoveType::mtObjects, 0);
        FireInfoEvent(true);
      }
      Notify(Ck(TQZChangeKind::ckMoveStart));
    }
    return true;
  }
  if (!fSelection.empty()) {
    if (TAct::CurAction == A::eaEdText) TAct::Reset();
    ClearSelection(true);
  }
  return false;
}

// Call this after fSelection has changed, since the handles and the connected links are rebuilt
// from it. Observers hear of either a text edit or a new selection, not both: a single editable
// text that is not bound to data opens for editing at once.
void TPNDBaseLabel::SelectionUpkeep(bool aRefLines) {
  if (aRefLines) CalcRefLines();
  FillSelPoints();
  CollectLinks();
  if (fSelection.size() == 1 && fSelection[0]->ItemType() == K::itText && Editable() && !fSelection[0]->IsData()) {
    StartTextEdit();
  } else {
    Notify(Ck(TQZChangeKind::ckSelection));
  }
}

void TPNDBaseLabel::StartTextEdit() {
  if (fSelection.empty()) return;
  TPNDBaseItem* item = fSelection.front();
  TQZLayerOpts opts = item->Options();
  // An item that was already hidden must stay hidden afterwards, so its former state is
  // remembered.
  const bool wasVisible = opts.Contains(TQZLayerOp::lopVisible);
  opts.Exclude(TQZLayerOp::lopVisible);
  item->SetOptions(opts);
  // Observers see the item hidden while they take over the editing; it shows again also when one
  // of them throws.
  TScopeExit restore([item, wasVisible] {
    // The options are read again instead of reusing the earlier copy, so other flags that
    // observers changed meanwhile are kept.
    TQZLayerOpts back = item->Options();
    if (wasVisible) back.Include(TQZLayerOp::lopVisible);
    item->SetOptions(back);
  });
  fInfo = TAct::SetCurAction(A::eaEdText);
  FireInfoEvent(true);
  Notify(Ck(TQZChangeKind::ckTextEdit));
}

// Works in two modes. Without aTool the topmost suitable item is toggled as a reference; with
// aTool the hit items are offered to CadAction until one accepts. The return value tells whether
// that happened.
bool TPNDBaseLabel::PickReference(int32_t gap, TShiftState, bool aTool, int64_t bx, int64_t by) {
  const A a = TAct::CurAction;
  // Relies on the order of the item kinds: a kind inserted between itLine and itEllipse would be
  // accepted here as well.
  auto lineToEllipse = [](K t) { return Ord(t) >= Ord(K::itLine) && Ord(t) <= Ord(K::itEllipse); };
  if (aTool && (a == A::eaTrim || a == A::eaExtend)) {
    // A copy: the tool may change the selection.
    const std::vector<TPNDBaseItem*> selected = fSelection;
    // Trim and extend offer the chosen boundaries first, so a boundary can itself be cut or
    // lengthened before the items around it are tried.
    for (TPNDBaseItem* item : selected) {
      if (lineToEllipse(item->ItemType()) && item->PickTest(bx, by, gap, false) && CadAction(item, bx, by)) return true;
    }
  }
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) {
    TPNDBaseItem* item = it->get();
    const K t = item->ItemType();
    const bool accepted = lineToEllipse(t) || t == K::itDim || (t == K::itBezier && a == A::eaEquidist);
    if (!accepted || !Pickable(*item) || !item->PickTest(bx, by, gap, false)) continue;
    if (!aTool) {
      if (IsSelected(item)) {
        // The angular dimension may need two segments of the same polyline, so a second click on
        // it counts as a pick instead of removing it.
        const bool keep = a == A::eaDimAng && (t == K::itPolyLine || t == K::itPolygon);
        if (!keep) {
          item->fState = TQZLItemState::isNormal;
          if (OnUnSelectItem) OnUnSelectItem(this, item);
          std::erase(fSelection, item);
          FillRefPoints();
          Notify(Ck(TQZChangeKind::ckSelection));
        }
      } else {
        item->fState = TQZLItemState::isRef;
        fSelection.push_back(item);
        if (OnSelectItem) OnSelectItem(this, item);
        FillRefPoints();
        Notify(Ck(TQZChangeKind::ckSelection));
      }
      return true;
    }
    // The selected items had their turn in the loop above.
    if ((a == A::eaTrim || a == A::eaExtend) && IsSelected(item)) continue;
    if (CadAction(item, bx, by)) return true;
  }
  return false;
}

bool TPNDBaseLabel::FindCircle(int32_t gap, int64_t bx, int64_t by) {
  for (const auto& owned : fItems) {
    TPNDBaseItem* item = owned.get();
    if (item->ItemType() != K::itCircle || !item->PickTest(bx, by, gap, false)) continue;
    const auto* center = dynamic_cast<const IQZLCenter*>(item);
    const TQZLPto p1 = item->GetPoint(1), p2 = item->GetPoint(2);
    // Points 1 and 2 are opposite corners of the circle's box, so half its width is the radius: X
    // from 100 to 500 gives 200.
    const int64_t radius = SatSub(p2.bX, p1.bX) / 2;
    TAct::DataPto(1, center ? center->GetBaseCenterX() : 0, center ? center->GetBaseCenterY() : 0,
                  ClampToInt32(radius), 0, 0, 0);
    return true;
  }
  return false;
}

}  // namespace pnd
