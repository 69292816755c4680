// The document's searches: snap points (crossings and items), look-ups by internal id and ID text,
// connection targets, the selected text under the pointer and the hit test of one item, with the
// selection changes the selecting searches make.
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "document/layer.h"
#include "editing/edit_action.h"
#include "gesture_fixture.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using A = TQZLEdAction;
using S = TQZLEdState;
using test::Ck;

// The two ends of the Int64 range test pointers where adding or subtracting a gap would leave the
// range, which is undefined for signed integers and so must not happen in a search.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
// The widest gap a caller can pass, about 2.1 billion. It is still tiny beside the Int64 range, so
// from kMax it must not reach a crossing at 50000.
constexpr int32_t kGapMax = std::numeric_limits<int32_t>::max();

// A record no search writes by accident: every field differs from what a hit leaves.
TQZLRef Sentinel() {
  TQZLRef r;
  r.bX = 11;
  r.bY = 12;
  r.lbX = 13;
  r.lbY = 14;
  r.pX = 15;
  r.pY = 16;
  r.lpX = 17;
  r.lpY = 18;
  r.fType = TQZRefType::rtyCross;
  r.oType = TQZRefType::rtyCircle;
  // draw and link start false because ExpectFound wants both true. A search that returned a hit
  // without writing them would fail there.
  r.draw = false;
  r.drawed = true;
  r.link = false;
  return r;
}

// Every field of the record, to compare two records whole.
auto Fields(const TQZLRef& r) {
  // make_tuple copies the values, so the result stays valid when the record was a temporary, as in
  // the calls that pass Sentinel(). A field added to TQZLRef must be added here too, or a stray
  // write to it on a miss goes unnoticed.
  return std::make_tuple(r.bX, r.bY, r.lbX, r.lbY, r.pX, r.pY, r.lpX, r.lpY, static_cast<int>(r.fType),
                         static_cast<int>(r.oType), r.draw, r.drawed, r.link);
}

void ExpectSameRef(const TQZLRef& a, const TQZLRef& b) { EXPECT_EQ(Fields(a), Fields(b)); }

// A hit leaves the point, the point as the last one found, a request to draw, the marker kind.
void ExpectFound(const TQZLRef& r, int64_t x, int64_t y, TQZRefType aType) {
  // pX, pY, lpX, lpY, oType and drawed are not checked, so this helper says nothing about what a
  // hit does with them.
  EXPECT_EQ(r.bX, x);
  EXPECT_EQ(r.bY, y);
  EXPECT_EQ(r.lbX, x);
  EXPECT_EQ(r.lbY, y);
  EXPECT_TRUE(r.draw);
  EXPECT_TRUE(r.link);
  EXPECT_EQ(r.fType, aType);
}

// The gap is inclusive and measured on each axis by itself, so the area searched is a square. A
// pointer 500 off on both axes still hits with gap 500, though the straight distance is about 707,
// while 501 off on one axis misses.
TEST(SearchPointCrossings, ClosedSquareLastEntryFirstAndNothingWrittenOnAMiss) {
  struct Row {
    const char* name;
    std::vector<TIntSecPoint> list;
    int64_t ax, ay;
    int32_t gap;
    bool hit;
    int64_t x, y;
  };
  const TIntSecPoint c{{50000, 40000}, 1, 2};
  // Lies 300 to the right of c. From X 50000 both are within 500 and this later entry wins
  // although c is exactly under the pointer. From X 49600 it is 700 away and drops out, so c at
  // 400 answers.
  const TIntSecPoint near{{50300, 40000}, 3, 4};
  // From a pointer at kMax with gap 10 the X distance is exactly 10, a hit at the very edge. From
  // kMin the true distances are close to 2^64. Wrapped to 64 bits they would look like -11 and -1,
  // and the crossing would wrongly seem near.
  const TIntSecPoint atMax{{kMax - 10, kMax}, 1, 2};
  // The mirror case: from a pointer at kMin the Y distance is exactly the gap of 10, while pointer
  // minus gap would fall below the Int64 range.
  const TIntSecPoint atMin{{kMin, kMin + 10}, 1, 2};
  // In the rows that expect a miss, the last two numbers are only fillers, since the record is
  // then compared with the sentinel.
  const Row rows[] = {
      {"empty list", {}, 50000, 40000, 500, false, 0, 0},
      {"exactly on it", {c}, 50000, 40000, 500, true, 50000, 40000},
      {"gap away on both axes", {c}, 50500, 40500, 500, true, 50000, 40000},
      {"gap away the other way", {c}, 49500, 39500, 500, true, 50000, 40000},
      {"one further on X", {c}, 50501, 40000, 500, false, 0, 0},
      {"one further on Y", {c}, 50000, 39499, 500, false, 0, 0},
      {"gap 0 on it", {c}, 50000, 40000, 0, true, 50000, 40000},
      {"gap 0 one off", {c}, 50001, 40000, 0, false, 0, 0},
      {"negative gap holds nothing", {c}, 50000, 40000, -1, false, 0, 0},
      {"the last entry wins though further", {c, near}, 50000, 40000, 500, true, 50300, 40000},
      {"an earlier entry when the last misses", {c, near}, 49600, 40000, 500, true, 50000, 40000},
      {"at the Int64 maximum", {atMax}, kMax, kMax, 10, true, kMax - 10, kMax},
      {"the largest gap from the maximum", {c}, kMax, kMax, kGapMax, false, 0, 0},
      {"at the Int64 minimum", {atMin}, kMin, kMin, 10, true, kMin, kMin + 10},
      {"the minimum does not reach round to the maximum", {atMax}, kMin, kMin, kGapMax, false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto doc = TPNDBaseLabel::Create<test::TTestLabel>();
    // The list is handed over directly, so the rows need no items and the ids 1 to 4 in the
    // entries belong to none.
    doc->PublishIntersections(r.list);
    TQZLRef ref = Sentinel();
    EXPECT_EQ(doc->SearchPoint(r.ax, r.ay, r.gap, TQZLSnap::snCross, ref, false), r.hit);
    if (r.hit)
      ExpectFound(ref, r.x, r.y, TQZRefType::rtyRect);
    else
      ExpectSameRef(ref, Sentinel());
  }
}

TEST(SearchPointCrossings, ExcludingTheSelectionSkipsTheCrossingsOfSelectedItems) {
  // Small and large selections are looked up differently: both must skip the same crossings.
  for (int selected : {1, 3, 40}) {
    SCOPED_TRACE(selected);
    auto doc = TPNDBaseLabel::Create<test::TTestLabel>();
    std::vector<TPNDBaseItem*> items;
    for (int i = 0; i < 50; ++i) items.push_back(&test::AddItem(*doc));
    // The step i * 48 / selected spreads the choice over the first 48 items: 0 for one, 0, 16 and
    // 32 for three, and 0 up to 46 for forty. Items 48 and 49 are never reached and stay free for
    // the crossings below.
    for (int i = 0; i < selected; ++i) doc->AddToSelection(items[static_cast<size_t>(i * 48 / selected)], false);
    // This is the item the loop added last, for example index 2 * 48 / 3 = 32 when three are
    // selected. It lets the search fail if it looks only at the first selected item.
    TPNDBaseItem* chosen = items[static_cast<size_t>((selected - 1) * 48 / selected)];
    TPNDBaseItem* free1 = items[49];
    TPNDBaseItem* free2 = items[48];
    ASSERT_FALSE(doc->IsSelected(free1));
    // All three crossings lie within 500 of the pointer at X 1100, so only the order of the list
    // and the exclusion decide. The selected item is the first id of one crossing and the second
    // id of the other, which proves that both ids are asked.
    ASSERT_FALSE(doc->IsSelected(free2));
    // Both crossings of the selected item lie nearer the end of the list than the free one.
    doc->PublishIntersections({{{1000, 1000}, free1->InID(), free2->InID()},
                               {{1100, 1000}, chosen->InID(), free1->InID()},
                               {{1200, 1000}, free2->InID(), chosen->InID()}});
    TQZLRef ref;
    ASSERT_TRUE(doc->SearchPoint(1100, 1000, 500, TQZLSnap::snCross, ref, true));
    EXPECT_EQ(ref.bX, 1000) << "the crossing of two unselected items";
    ref = TQZLRef{};
    ASSERT_TRUE(doc->SearchPoint(1100, 1000, 500, TQZLSnap::snCross, ref, false));
    EXPECT_EQ(ref.bX, 1200) << "without exclusion the last entry";
    // The new list has to replace the former one. If the crossing at X 1000 were still there, the
    // search with exclusion would find it and not miss.
    doc->PublishIntersections({{{1100, 1000}, chosen->InID(), free1->InID()}});
    ref = Sentinel();
    EXPECT_FALSE(doc->SearchPoint(1100, 1000, 500, TQZLSnap::snCross, ref, true));
    ExpectSameRef(ref, Sentinel());
  }
}

// Adds two ways to put an item out of reach of a search: through its layer's options and through
// its own. Tests that loop over rows call SetUp and TearDown themselves, on top of the calls gtest
// makes around the body, so both must bear being run twice in a row.
class SearchTest : public test::TGestureFixture {
 protected:
  // A layer without lopSelectable.
  TPNDLayer& LockedLayer() {
    // Each call adds another layer to the document. The options are edited in a local copy, so
    // nothing changes until SetOptions hands them back.
    TPNDLayer& layer = doc->AddLayer();
    TQZLayerOpts o = layer.Options();
    o.Exclude(TQZLayerOp::lopSelectable);
    layer.SetOptions(o);
    return layer;
  }
  static void Hide(TPNDBaseItem& item) {
    TQZLayerOpts o = item.Options();
    o.Exclude(TQZLayerOp::lopVisible);
    item.SetOptions(o);
  }
};

TEST_F(SearchTest, SnapToItemsTopmostWinsAndSelectionRules) {
  // The lower line ends exactly at the pointer, the upper one 400 away, both inside the gap.
  struct Row {
    const char* name;
    TQZLItemState topState;  // isNormal: not selected
    bool exclude;
    int topChange;  // 0 none, 1 layer not selectable, 2 hidden
    bool top;       // the upper line's end is found (else the lower one's)
  };
  // With exclusion only isSelected takes an item out of the search; isRef does not. A locked layer
  // or a hidden item takes it out even without exclusion, and then the lower line answers.
  const Row rows[] = {
      {"topmost wins though further", TQZLItemState::isNormal, false, 0, true},
      {"unselected with exclusion", TQZLItemState::isNormal, true, 0, true},
      {"selected, no exclusion", TQZLItemState::isSelected, false, 0, true},
      {"selected is not asked with exclusion", TQZLItemState::isSelected, true, 0, false},
      {"a reference pick is asked with exclusion", TQZLItemState::isRef, true, 0, true},
      {"layer not selectable", TQZLItemState::isNormal, false, 1, false},
      {"hidden item", TQZLItemState::isNormal, false, 2, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Every row needs a new document, because the lines, the selection and the extra layer of the
    // row before would change the answer. The check that the upper line is item 1 also shows that
    // only the lower line came before it.
    SetUp();
    doc->NewLine(10000, 50000, 50000, 50000);
    TPNDBaseItem* top = doc->NewLine(50400, 50000, 90000, 70000);
    ASSERT_EQ(&doc->ItemAt(1), top);
    if (r.topState != TQZLItemState::isNormal) doc->SetSelection(top, r.topState);
    if (r.topChange == 1) top->SetLayer(&LockedLayer());
    if (r.topChange == 2) Hide(*top);
    TQZLRef ref;
    // One of the two ends is in reach in every row, so the search must hit each time and only X
    // tells which line answered: 50400 for the upper, 50000 for the lower.
    ASSERT_TRUE(doc->SearchPoint(50000, 50000, 500, TQZLSnap::snEnd, ref, r.exclude));
    ExpectFound(ref, r.top ? 50400 : 50000, 50000, TQZRefType::rtyRect);
    TearDown();
  }
}

TEST_F(SearchTest, SnapMissesLeaveTheRecordAndKindsNoItemAnswers) {
  doc->NewLine(10000, 50000, 50000, 50000);
  doc->NewCircle(100000, 50000, 10000);
  // Drops the changes sent while the two items were made, so that the check after the loop sees
  // only what the searches send.
  ClearChanges();
  struct Row {
    const char* name;
    int64_t x, y;
    TQZLSnap snap;
    bool hit;
  };
  // The pointer stands exactly on the expected point in the rows that hit, so x and y serve as the
  // expected result as well. The line's middle, for example, is (10000 + 50000) / 2 = 30000.
  const Row rows[] = {
      {"line end", 50000, 50000, TQZLSnap::snEnd, true},
      {"line middle", 30000, 50000, TQZLSnap::snMiddle, true},
      {"circle centre", 100000, 50000, TQZLSnap::snCenter, true},
      {"nothing near", 150000, 100000, TQZLSnap::snEnd, false},
      {"grid is no item's", 50000, 50000, TQZLSnap::snGrid, false},
      {"crossings come from the list only", 50000, 50000, TQZLSnap::snCross, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TQZLRef ref = Sentinel();
    EXPECT_EQ(doc->SearchPoint(r.x, r.y, 500, r.snap, ref, false), r.hit);
    // The centre of the circle is marked with rtyCircle; the line's end and middle get rtyRect.
    if (r.hit)
      ExpectFound(ref, r.x, r.y, r.snap == TQZLSnap::snCenter ? TQZRefType::rtyCircle : TQZRefType::rtyRect);
    else
      ExpectSameRef(ref, Sentinel());
  }
  EXPECT_TRUE(Kinds().empty()) << "a search sends nothing";
}

TEST_F(SearchTest, LookUpsByInternalIdAndIdText) {
  TPondariOptions opts = doc->Options();
  // The IDs below hold the empty text twice and abc beside ABC, so loUniqueID is taken out before
  // SetID gives them to the items.
  opts.Exclude(TPondariOption::loUniqueID);
  doc->SetOptions(opts);
  // The length is passed along with the text, so the string holds exactly these four bytes, among
  // them one that is not valid UTF-8 and a control character.
  const std::string bytes("x\xFF\x01y", 4);
  // The literal is split after \x84 because b and c are hex digits and would otherwise be read as
  // part of the escape.
  const std::vector<std::string> ids = {"", "abc", "ABC", bytes, "\xC3\x84" "bc", ""};
  std::vector<TPNDBaseItem*> items;
  for (const std::string& id : ids) {
    // The position is worked out before push_back adds the item, so the first rectangle stands at
    // X 10000, the next at 20000 and so on. Index i in items matches index i in ids, which the
    // found column below relies on.
    items.push_back(doc->NewRectangle(10000 * static_cast<int64_t>(items.size() + 1), 10000, 5000, 5000));
    items.back()->SetID(id);
  }
  // The selected item is the second one with an empty ID. The look-up of the empty text finds item
  // 0, so a look-up that selected its match by mistake would show in the checks at the end.
  doc->AddToSelection(items[5], false);
  ClearChanges();
  struct Row {
    std::string id;
    int found;  // index into items, -1 for none
  };
  // Both look-ups by text must give the same answer for each row. The text with a zero byte at its
  // end is four bytes long and must not match abc, so a comparison may not stop at the zero.
  const Row rows[] = {
      {"ABC", 1},  // 'ABC' finds 'abc', the lower of two equal texts
      {"abc", 1},
      {"aBc", 1},
      {"", 0},  // an empty text finds the first empty ID
      {"x", -1},  // a non-empty text never matches an empty ID
      {"X\xFF\x01Y", 3},  // letters fold, other bytes compare by code (the stray byte as U+FFFD)
      {"x\xFF\x02y", -1},
      {"\xC3\xA4" "bc", -1},  // only ASCII letters fold
      {std::string("abc\0", 4), -1},
      {"abc ", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    TPNDBaseItem* want = r.found < 0 ? nullptr : items[static_cast<size_t>(r.found)];
    EXPECT_EQ(doc->SearchItem(r.id, false), want);
    EXPECT_EQ(doc->ElementByID(r.id, false), want);
  }
  // By internal id the later twins are reached too: items 2 and 5 have IDs equal to those of items
  // 1 and 0, so a search by text stops before them.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(doc->SearchItem(items[i]->InID(), false), items[i]);
  for (int32_t id : {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
    EXPECT_EQ(doc->SearchItem(id, false), nullptr) << id;
  EXPECT_EQ(doc->SelectionCount(), 1);
  EXPECT_EQ(doc->Select(), items[5]);
  EXPECT_TRUE(Kinds().empty()) << "look-ups without selecting change nothing";
}

TEST_F(SearchTest, SelectingLookUpsMakeTheMatchTheOnlySelection) {
  struct Row {
    const char* name;
    int how;  // 0 SearchItem by id, 1 SearchItem by text, 2 ElementByID
    TQZLEditorMode mode;
    TQZChangeKind sent;
  };
  // The function decides which change is sent, not the editor mode: SearchItem sends ckItemPicked
  // for an id as well as for a text, and ElementByID sends ckSelection.
  const Row rows[] = {
      {"by internal id", 0, TQZLEditorMode::emDrawing, TQZChangeKind::ckItemPicked},
      {"by ID text", 1, TQZLEditorMode::emDrawing, TQZChangeKind::ckItemPicked},
      {"element by ID", 2, TQZLEditorMode::emDrawing, TQZChangeKind::ckSelection},
      {"element by ID, interactive", 2, TQZLEditorMode::emInteractive, TQZChangeKind::ckSelection},
      {"by internal id, interactive", 0, TQZLEditorMode::emInteractive, TQZChangeKind::ckItemPicked},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    doc->SetEditorMode(r.mode);
    TPNDBaseItem* a = doc->NewRectangle(10000, 10000, 5000, 5000);
    TPNDBaseItem* b = doc->NewRectangle(30000, 10000, 5000, 5000);
    TPNDBaseItem* c = doc->NewRectangle(50000, 10000, 5000, 5000);
    c->SetID("Target");
    doc->AddToSelection(a, false);
    doc->AddToSelection(b, false);
    std::vector<TPNDBaseItem*> events;
    // Both handlers write to the same list, so it shows the order across the two events: a and b
    // must leave before c joins. They refer to a local of this loop, which is why they are taken
    // off before the row ends.
    doc->OnSelectItem = [&](TObject*, TPNDBaseItem* i) { events.push_back(i); };
    doc->OnUnSelectItem = [&](TObject*, TPNDBaseItem* i) { events.push_back(i); };
    ClearChanges();
    TPNDBaseItem* got = r.how == 0   ? doc->SearchItem(c->InID(), true)
                        : r.how == 1 ? doc->SearchItem("TARGET", true)
                                     : doc->ElementByID("target", true);
    EXPECT_EQ(got, c);
    EXPECT_EQ(events, (std::vector<TPNDBaseItem*>{a, b, c})) << "two leave, one joins";
    EXPECT_EQ(doc->SelectionCount(), 1);
    EXPECT_EQ(doc->Select(), c);
    EXPECT_EQ(c->State(), TQZLItemState::isSelected);
    EXPECT_EQ(a->State(), TQZLItemState::isNormal);
    // Only the interactive mode leaves the list of grips empty; in drawing mode the new selection
    // must have some.
    EXPECT_EQ(doc->SelPointCount() > 0, r.mode != TQZLEditorMode::emInteractive) << "grips rebuilt";
    EXPECT_EQ(Kinds(), (std::vector<uint8_t>{Ck(r.sent)}));

    // A text no item has: nothing changes.
    events.clear();
    ClearChanges();
    // A failed look-up must not clear first and search later: c stays selected, with no event and
    // no change sent, both for an unknown text and for a negative id.
    EXPECT_EQ(r.how == 2 ? doc->ElementByID("none", true) : doc->SearchItem("none", true), nullptr);
    EXPECT_EQ(doc->SearchItem(-7, true), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(doc->Select(), c);
    EXPECT_TRUE(Kinds().empty());
    doc->OnSelectItem = nullptr;
    doc->OnUnSelectItem = nullptr;
    TearDown();
  }
}

// The two points share one position, so only their order in the document and their layers can
// decide which one answers.
TEST_F(SearchTest, SearchLinkResetsTheRecordAndTheTopmostTargetAnswers) {
  TPNDBaseItem* lower = doc->NewPoint(50000, 40000);
  TPNDBaseItem* upper = doc->NewPoint(50000, 40000);
  struct Row {
    const char* name;
    S state;
    int64_t x, y;
    int upperChange;  // 0 none, 1 layer not selectable, 2 both not selectable
    int32_t id;       // 0: no target
  };
  const Row rows[] = {
      {"miss while picking the first end", S::edPickFirst, 10000, 10000, 0, 0},
      {"miss while picking the second end", S::edPickSecond, 10000, 10000, 0, 0},
      {"the upper point", S::edPickFirst, 50300, 40000, 0, upper->InID()},
      {"the lower when the upper's layer is locked", S::edPickSecond, 50300, 40000, 1, lower->InID()},
      {"no target when both are locked", S::edPickFirst, 50000, 40000, 2, 0},
  };
  TPNDLayer& locked = LockedLayer();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The rows share one document, so each sets the layer of both points afresh and undoes what
    // the row before did.
    upper->SetLayer(r.upperChange >= 1 ? &locked : doc->GetLayer(1));
    lower->SetLayer(r.upperChange == 2 ? &locked : doc->GetLayer(1));
    TAct::SetActionState(A::eaLink, r.state);
    TQZLink link;
    // The record starts with values that neither result leaves in full. ID goes from 7 to the
    // target's id or to 0, bX and bY go to the point or to -1, and PosFrom starts at -1 so that
    // the 0 written by a hit can be seen.
    link.ID = 7;
    link.PosFrom = -1;
    link.PosTo = 5;
    link.bX = 3;
    link.bY = 4;
    link.draw = true;
    const bool found = doc->SearchLink(r.x, r.y, link);
    EXPECT_EQ(found, r.id != 0);
    EXPECT_EQ(link.ID, r.id);
    EXPECT_EQ(link.PosTo, 5) << "the anchor positions keep their values";
    if (found) {
      // The record gets the target's own position, not the pointer's: a pointer at X 50300 gives
      // 50000.
      EXPECT_EQ(link.bX, 50000);
      EXPECT_EQ(link.bY, 40000);
      EXPECT_EQ(link.PosFrom, 0);
      EXPECT_TRUE(link.draw);
    } else {
      EXPECT_EQ(link.bX, -1);
      EXPECT_EQ(link.bY, -1);
      EXPECT_EQ(link.PosFrom, -1);
      EXPECT_EQ(link.draw, r.state != S::edPickFirst) << "the mark goes only while the first end is picked";
    }
  }
}

TEST_F(SearchTest, SelectedTextUnderThePointerStartsATextMove) {
  struct Row {
    const char* name;
    bool text;      // a text item, else a rectangle (the kind is not looked at)
    bool select;
    bool locked;    // its layer is not selectable
    bool onItem;
    bool starts;
  };
  const Row rows[] = {
      {"text hit", true, true, false, true, true},
      {"rectangle hit", false, true, false, true, true},
      {"nothing selected", true, false, false, true, false},
      {"beside the item", true, true, false, false, false},
      {"layer not selectable", true, true, true, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    TPNDBaseItem* item = r.text ? doc->NewText(40000, 40000) : doc->NewRectangle(30000, 30000, 20000, 10000);
    if (r.locked) item->SetLayer(&LockedLayer());
    if (r.select) doc->AddToSelection(item, false);
    // Making and selecting the item may leave an action behind. The reset makes eaSelection the
    // starting point that the rows without a move must still show afterwards.
    TAct::Reset();
    std::vector<std::string> captions;
    doc->OnInfoMsg = [&](TObject*, const std::string& a, const std::string&) { captions.push_back(a); };
    ClearChanges();
    const TQZLRect b = item->BoundsRect();
    // A rectangle is hit on its outline; a text anywhere in its box.
    const int64_t x = r.onItem ? b.Left : b.Right + 20000;
    // For the rectangle, Left with Top is a corner and so on the outline. For the text, half
    // height on the left edge is within the box.
    const int64_t y = r.text ? (b.Top + b.Bottom) / 2 : b.Top;
    EXPECT_EQ(doc->SearchSelectedText(x, y, 500, {}), r.starts);
    if (r.starts) {
      EXPECT_EQ(TAct::CurAction, A::eaMove);
      // The move is of type mtText for the rectangle too, since the selected item's kind plays no
      // part.
      EXPECT_EQ(TAct::MoveType, TQZLMoveType::mtText);
      EXPECT_EQ(editor.Count(Ck(TQZChangeKind::ckMoveStart)), 1);
      EXPECT_FALSE(captions.empty());
    } else {
      EXPECT_EQ(TAct::CurAction, A::eaSelection);
      EXPECT_TRUE(Kinds().empty());
      EXPECT_TRUE(captions.empty());
    }
    doc->OnInfoMsg = nullptr;
    TearDown();
  }
}

TEST_F(SearchTest, PickItemIsTheItemsOwnHitTest) {
  TPNDBaseItem* line = doc->NewLine(10000, 50000, 50000, 50000);
  // A null item is a plain miss. The line is level at Y 50000, so the pointer at 50400 is 400 away
  // and within the gap of 500, while 52000 is 2000 away and misses.
  EXPECT_FALSE(doc->PickItem(nullptr, 10000, 50000, 500, false));
  EXPECT_TRUE(doc->PickItem(line, 30000, 50400, 500, false));
  EXPECT_FALSE(doc->PickItem(line, 30000, 52000, 500, false));
  // Its options are not looked at: a hidden item on a locked layer is still hit.
  Hide(*line);
  line->SetLayer(&LockedLayer());
  EXPECT_TRUE(doc->PickItem(line, 30000, 50000, 500, true));
}

TEST_F(SearchTest, ClearSelectionResetsTheCarriedConnectorsWithoutEvents) {
  for (bool paint : {false, true}) {
    SCOPED_TRACE(paint);
    SetUp();
    TPNDBaseItem* a = doc->NewFlow(10000, 10000, 20000, 10000, TQZLFlowType::ftProcess);
    TPNDBaseItem* b = doc->NewFlow(60000, 10000, 20000, 10000, TQZLFlowType::ftProcess);
    TPNDBaseItem* link = doc->NewLink(a->InID(), b->InID(), 7, 15, TQZLinkType::ltDirLine);
    doc->ClearSelection(false);
    // b is added before a, against the order in which they were made. The expected events b, a can
    // therefore only come from the order of selection, not from the document's order.
    doc->AddToSelection(b, false);
    doc->AddToSelection(a, false);
    // CollectLinks comes after both shapes are selected, as it marks the connector that runs
    // between them. The connector was never added to the selection itself, so it has to be reset
    // separately and without an event.
    doc->CollectLinks();
    doc->FillSelPoints();
    ASSERT_EQ(link->State(), TQZLItemState::isSelected) << "carried with the selection";
    ASSERT_GT(doc->SelPointCount(), 0);
    std::vector<TPNDBaseItem*> left;
    doc->OnUnSelectItem = [&](TObject*, TPNDBaseItem* i) { left.push_back(i); };
    ClearChanges();
    doc->ClearSelection(paint);
    EXPECT_EQ(left, (std::vector<TPNDBaseItem*>{b, a})) << "selection order; the connector fires nothing";
    EXPECT_EQ(link->State(), TQZLItemState::isNormal);
    EXPECT_EQ(a->State(), TQZLItemState::isNormal);
    EXPECT_EQ(doc->SelPointCount(), 0);
    EXPECT_EQ(editor.Count(Ck(TQZChangeKind::ckSelection)), paint ? 1 : 0);
    // Emptying an empty selection: no event, and a change only when asked.
    left.clear();
    ClearChanges();
    doc->ClearSelection(paint);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(Kinds().size(), paint ? 1u : 0u);
    doc->OnUnSelectItem = nullptr;
    TearDown();
  }
}

TEST_F(SearchTest, ExtremeCoordinatesAndGapsNeverCrash) {
  doc->NewRectangle(10000, 10000, 20000, 10000);
  doc->NewLine(5000, 120000, 90000, 120000);
  doc->NewPolyLine({10000, 60000, 40000, 60000, 40000, 90000});
  doc->NewCircle(100000, 50000, 10000);
  doc->NewEllipse(150000, 50000, 10000, 5000);
  doc->NewArc3P(20000, 100000, 30000, 110000, 40000, 100000);
  doc->NewPoint(60000, 60000);
  doc->NewText(70000, 70000);
  TPNDBaseItem* flow = doc->NewFlow(120000, 100000, 20000, 10000, TQZLFlowType::ftDecision);
  doc->AddToSelection(flow, false);
  // The value 60000 puts one pair exactly on the point item and on a corner of the polyline, so
  // the sweep has real hits among the extremes.
  const int64_t values[] = {kMin, kMin + 1, -1, 0, 1, 60000, kMax - 1, kMax};
  const int32_t gaps[] = {std::numeric_limits<int32_t>::min(), -5, 0, 500, kGapMax};
  // A copy of the items' records before the sweep; comparing it afterwards proves that no search
  // changed an item, whatever it returned.
  const auto before = Records();
  for (int64_t x : values) {
    for (int64_t y : values) {
      for (int32_t gap : gaps) {
        for (int s = 0; s < EnumCount<TQZLSnap>(); ++s) {
          TQZLRef ref;
          for (bool exclude : {false, true}) doc->SearchPoint(x, y, gap, static_cast<TQZLSnap>(s), ref, exclude);
        }
        TQZLink link;
        doc->SearchLink(x, y, link);
        // The last argument varies with the gap: -5 and the largest gap are odd and pass false,
        // the other three pass true.
        for (int i = 0; i < doc->ItemsCount(); ++i) doc->PickItem(&doc->ItemAt(i), x, y, gap, gap % 2 == 0);
      }
    }
  }
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(doc->Select(), flow);
  // A text move may start; it changes no item.
  for (int64_t v : values) doc->SearchSelectedText(v, v / -2, kGapMax, {});
  EXPECT_EQ(Records(), before);
}

}  // namespace
}  // namespace pnd
