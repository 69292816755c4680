// Pasting connectors with their boxes: the pasted connector joins the pasted boxes at the same
// anchors, in the document it was copied from, in a new one and in one whose items hold the
// copied ids; it follows them when they move, and one Undo takes the paste away. An end whose box
// was not copied with it is let go, whatever holds that id where it lands.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "items/charts/chart_fixture.h"

namespace pnd::test {
namespace {

using L = TQZLinkType;

std::vector<TQZLPto> Route(const TPNDBaseLink& c) {
  std::vector<TQZLPto> r;
  for (int i = 1; i <= c.NumLinkPoints(); ++i) r.push_back(c.GetLinkPoint(i));
  return r;
}

std::vector<TQZLPto> Shifted(std::vector<TQZLPto> aRoute, int64_t dx, int64_t dy) {
  for (TQZLPto& p : aRoute) p = TQZLPto{p.bX + dx, p.bY + dy};
  return aRoute;
}

std::string SvgOf(const TPNDBaseLink& aLink) {
  std::vector<std::string> svg, defs;
  aLink.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  return svg.empty() ? std::string() : svg[0];
}

// Every routing, and what its stored route does when its ends move by the same offset: the routed
// kinds compute it from the anchors anew; the arc keeps the apex it was pasted with until its ends
// move, then takes it along; a polyline's bends are its own.
struct Routing {
  const char* what;
  L type;
  bool followsPaste;  // the route moves with the pasted ends at once
  bool followsMove;   // the route moves with its ends when they are moved afterwards
};
const Routing kRoutings[] = {
    {"direct line", L::ltDirLine, true, true},
    {"left-right then top-bottom", L::ltLeftRightTopBottom, true, true},
    {"top-bottom then left-right", L::ltTopBottomLeftRight, true, true},
    {"two-point step", L::ltStepLineTwoPto, true, true},
    {"arc", L::ltArc, false, true},
    {"curve", L::ltCurve, true, true},
    {"polyline", L::ltPolyline, false, false},
    {"round corner", L::ltRoundCorner, true, true},
};

// The source: two boxes and a connector of the routing from anchor 7 of the first to anchor 15
// of the second (ids 1, 2 and 3).
struct Source {
  std::unique_ptr<TPondariVCL> doc = ChartDocument();
  TPNDFlow* a;
  TPNDFlow* b;
  TPNDLink* link;
  explicit Source(L aType) {
    a = &Box(*doc, 10000, 10000, 30000, 20000);
    b = &Box(*doc, 100000, 60000, 30000, 20000);
    link = TPNDFactory::AddBasePolyLink(*doc, a->InID(), b->InID(), 7, 15, aType,
                                        aType == L::ltPolyline ? std::vector<int64_t>{60000, 20000, 60000, 70000}
                                                               : std::vector<int64_t>{});
  }
  // The connector first: it is read before the boxes it names.
  void Copy(bool aWithB = true) {
    doc->ClearSelection(false);
    doc->AddToSelection(link, false);
    doc->AddToSelection(a, false);
    if (aWithB) doc->AddToSelection(b, false);
    doc->CopySelection();
  }
};

// Where the copy is pasted; each gives a document holding the copy buffer.
struct Target {
  const char* what;
  std::function<TPondariVCL&(Source&, std::unique_ptr<TPondariVCL>&)> open;
};

TPondariVCL& Elsewhere(Source& aSource, std::unique_ptr<TPondariVCL>& aHeld,
                       const std::function<void(TPondariVCL&)>& aFill) {
  aHeld = ChartDocument();
  aFill(*aHeld);
  aHeld->SetCopyBuffer(aSource.doc->CopyBuffer());
  return *aHeld;
}

const Target kTargets[] = {
    {"the same document", [](Source& s, std::unique_ptr<TPondariVCL>&) -> TPondariVCL& { return *s.doc; }},
    {"a new document",
     [](Source& s, std::unique_ptr<TPondariVCL>& held) -> TPondariVCL& {
       return Elsewhere(s, held, [](TPondariVCL&) {});
     }},
    // Ids 1 and 2 are boxes of their own there: the copy must not join them.
    {"a document whose boxes hold the copied ids",
     [](Source& s, std::unique_ptr<TPondariVCL>& held) -> TPondariVCL& {
       return Elsewhere(s, held, [](TPondariVCL& d) {
         Box(d, 5000, 90000, 20000, 10000);
         Box(d, 50000, 90000, 20000, 10000);
       });
     }},
    // Id 1 is a text there, which has no anchors: no reason to refuse the paste.
    {"a document whose text holds a copied id",
     [](Source& s, std::unique_ptr<TPondariVCL>& held) -> TPondariVCL& {
       return Elsewhere(s, held, [](TPondariVCL& d) {
         d.NewText(5000, 90000);
         d.NewRectangle(50000, 90000, 20000, 10000);
       });
     }},
};

std::set<int32_t> IdsOf(const TPNDBaseLabel& aDoc) {
  std::set<int32_t> ids;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) ids.insert(aDoc.ItemAt(i).InID());
  return ids;
}

// The items aDoc holds now that are not in aBefore, by internal id: in the order of the buffer.
std::vector<TPNDBaseItem*> Pasted(const TPNDBaseLabel& aDoc, const std::set<int32_t>& aBefore) {
  std::vector<TPNDBaseItem*> pasted;
  for (int32_t id : IdsOf(aDoc))
    if (aBefore.count(id) == 0) pasted.push_back(aDoc.FindItemByInID(id));
  return pasted;
}

// Pastes aDoc's copy buffer: the pasted items in the order of the buffer, after the document's
// JSON before the paste into aJsonBefore. A refused paste is a failure and pastes nothing.
std::vector<TPNDBaseItem*> PasteInto(TPondariVCL& aDoc, std::string& aJsonBefore) {
  const std::set<int32_t> before = IdsOf(aDoc);
  aJsonBefore = aDoc.GetJsonString(false);
  try {
    aDoc.PasteSelection();
  } catch (const EPondari& e) {
    ADD_FAILURE() << "the paste is refused: " << e.what();
    return {};
  }
  return Pasted(aDoc, before);
}

// One routing into one target (a failed assertion ends this case alone).
void CheckPasteJoins(const Target& aTarget, const Routing& aRouting) {
  SCOPED_TRACE(std::string(aRouting.what) + " into " + aTarget.what);
  Source source(aRouting.type);
  ASSERT_TRUE(source.link->Bound());
  const std::string originalRecord = RecordOf(*source.link);
  const std::vector<TQZLPto> originalRoute = Route(*source.link);
  TQZLBase oa, ob;
  ASSERT_TRUE(source.link->Ends(oa, ob));
  source.Copy();

  std::unique_ptr<TPondariVCL> held;
  TPondariVCL& doc = aTarget.open(source, held);
  std::string json;
  const std::vector<TPNDBaseItem*> pasted = PasteInto(doc, json);
  ASSERT_EQ(pasted.size(), 3u);
  auto* link = dynamic_cast<TPNDLink*>(pasted[0]);
  auto* a = dynamic_cast<TPNDFlow*>(pasted[1]);
  auto* b = dynamic_cast<TPNDFlow*>(pasted[2]);
  ASSERT_TRUE(link && a && b);
  const int32_t linkID = link->InID(), aID = a->InID(), bID = b->InID();

  auto expectJoined = [&](const TPNDLink& aLink, const TPNDFlow& aFrom, const TPNDFlow& aTo) {
    EXPECT_EQ(aLink.FromID(), aFrom.InID());
    EXPECT_EQ(aLink.ToID(), aTo.InID());
    EXPECT_EQ(aLink.FromItem(), static_cast<const IQZLLink*>(&aFrom));
    EXPECT_EQ(aLink.ToItem(), static_cast<const IQZLLink*>(&aTo));
    EXPECT_EQ(aLink.FromIndex(), 7);
    EXPECT_EQ(aLink.ToIndex(), 15);
    EXPECT_EQ(aLink.LinkType(), aRouting.type);
  };
  expectJoined(*link, *a, *b);
  const int64_t step = doc.BaseMoveInc();
  TQZLBase pa, pb;
  ASSERT_TRUE(link->Ends(pa, pb));
  EXPECT_EQ(pa, (TQZLBase{oa.X + step, oa.Y + step}));
  EXPECT_EQ(pb, (TQZLBase{ob.X + step, ob.Y + step}));
  EXPECT_EQ(Route(*link), aRouting.followsPaste ? Shifted(originalRoute, step, step) : originalRoute);
  EXPECT_FALSE(SvgOf(*link).empty());
  EXPECT_EQ(RecordOf(*source.link), originalRecord) << "the original keeps its boxes";

  // One Undo takes the whole paste away; Redo brings it back joined.
  const std::string pastedJson = doc.GetJsonString(false);
  doc.Undo();
  EXPECT_TRUE(doc.GetJsonString(false) == json) << "undo";
  doc.Redo();
  EXPECT_TRUE(doc.GetJsonString(false) == pastedJson) << "redo";
  link = dynamic_cast<TPNDLink*>(doc.FindItemByInID(linkID));
  a = dynamic_cast<TPNDFlow*>(doc.FindItemByInID(aID));
  b = dynamic_cast<TPNDFlow*>(doc.FindItemByInID(bID));
  ASSERT_TRUE(link && a && b);
  expectJoined(*link, *a, *b);

  // The pasted boxes move; the pasted connector follows them, the original stays.
  const std::vector<TQZLPto> pastedRoute = Route(*link);
  {
    TPNDUpdateGuard bracket(doc, false);
    a->MoveBase(TQZLMoveOpt::moAll, true, 5000, 3000, 0, 0);
    b->MoveBase(TQZLMoveOpt::moAll, true, 5000, 3000, 0, 0);
  }
  ASSERT_TRUE(link->Ends(pa, pb));
  EXPECT_EQ(pa, (TQZLBase{oa.X + step + 5000, oa.Y + step + 3000}));
  EXPECT_EQ(pb, (TQZLBase{ob.X + step + 5000, ob.Y + step + 3000}));
  EXPECT_EQ(Route(*link), aRouting.followsMove ? Shifted(originalRoute, step + 5000, step + 3000) : pastedRoute);
  EXPECT_EQ(RecordOf(*source.link), originalRecord);
}

TEST(ConnectorPasteTest, APastedConnectorJoinsThePastedBoxesAtTheSameAnchors) {
  for (const Target& target : kTargets)
    for (const Routing& routing : kRoutings) CheckPasteJoins(target, routing);
}

// Only the first box is copied with the connector: the pasted connector keeps that end and its
// own route points, and lets the other end go rather than take the original box or whatever holds
// its id where it lands.
TEST(ConnectorPasteTest, AnEndWhoseBoxWasNotCopiedIsLetGo) {
  for (const Target& target : kTargets) {
    for (L type : {L::ltStepLineTwoPto, L::ltPolyline}) {
      SCOPED_TRACE(std::string(type == L::ltPolyline ? "polyline" : "two-point step") + " into " + target.what);
      Source source(type);
      const std::vector<TQZLPto> originalRoute = Route(*source.link);
      source.Copy(false);
      std::unique_ptr<TPondariVCL> held;
      TPondariVCL& doc = target.open(source, held);
      std::string json;
      const std::vector<TPNDBaseItem*> pasted = PasteInto(doc, json);
      ASSERT_EQ(pasted.size(), 2u);
      auto& link = dynamic_cast<TPNDLink&>(*pasted[0]);
      EXPECT_EQ(link.FromID(), pasted[1]->InID());
      EXPECT_EQ(link.FromItem(), dynamic_cast<const IQZLLink*>(pasted[1]));
      EXPECT_EQ(link.ToID(), 0);
      EXPECT_EQ(link.ToItem(), nullptr);
      EXPECT_EQ(Route(link), originalRoute);
      EXPECT_TRUE(SvgOf(link).empty()) << "an unbound connector draws nothing";
      doc.Undo();
      EXPECT_TRUE(doc.GetJsonString(false) == json) << "undo";
    }
  }
}

}  // namespace
}  // namespace pnd::test
