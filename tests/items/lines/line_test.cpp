// The line item: its SVG element, its line type with undo, hit and rubber-band tests, its centre,
// and its binary and JSON records (including a paste).
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/commands.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

using test::Record;
using test::TLinesLabel;

TPNDLine& AddLine(TLinesLabel& doc, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return static_cast<TPNDLine&>(*doc.NewLine(x1, y1, x2, y2));
}

std::string LineSvg(const TPNDBaseItem& aItem, TQZLExportSVG aType = TQZLExportSVG::svCurrentUnit, float aFactor = 1,
                bool attrID = false) {
  std::vector<std::string> svg, defs;
  aItem.WriteSVG(svg, defs, aType, aFactor, attrID);
  EXPECT_TRUE(defs.empty());
  EXPECT_EQ(svg.size(), 1u);
  return svg.empty() ? std::string() : svg.front();
}

TEST(LineTest, SvgElement) {
  TLinesLabel doc;
  TPNDLine& line = AddLine(doc, 10000, 20000, 30000, 40000);
  line.SetPenWidth(0.5f);
  EXPECT_EQ(LineSvg(line), "<line x1=\"10\" y1=\"20\" x2=\"30\" y2=\"40\"  stroke=\"#000000\" stroke-width=\"0.5\"/>");

  line.SetLineType(TQZLineType::ii22);
  EXPECT_EQ(LineSvg(line), "<line x1=\"10\" y1=\"20\" x2=\"30\" y2=\"40\"  stroke=\"#000000\" stroke-width=\"0.5\" "
                       "stroke-dasharray=\"2 2\" />");
  line.SetLineType(TQZLineType::iiSolid);

  // Ids escape their blanks (an id is an XML name, and "MyLine1" is another item's); a
  // half-transparent colour writes its opacity.
  line.SetID("My Line 1");
  line.SetColor(0x80000000);
  EXPECT_EQ(LineSvg(line, TQZLExportSVG::svCurrentUnit, 1, true),
            "<line id=\"My_20_Line_20_1\"  x1=\"10\" y1=\"20\" x2=\"30\" y2=\"40\"  stroke=\"#000000\" "
            "stroke-opacity=\"0.5\" stroke-width=\"0.5\"/>");

  // The factor scales coordinates, never the pen; the drawing scale divides coordinates only.
  line.SetColor(0xFF000000);
  EXPECT_EQ(LineSvg(line, TQZLExportSVG::svFactor, 2),
            "<line x1=\"20\" y1=\"40\" x2=\"60\" y2=\"80\"  stroke=\"#000000\" stroke-width=\"0.5\"/>");
  doc.SetEditorMode(TQZLEditorMode::emDrawing);
  doc.Measure().SetDrawScale(10);
  EXPECT_EQ(LineSvg(line), "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"  stroke=\"#000000\" stroke-width=\"0.5\"/>");
}

TEST(LineTest, LineTypeRecordsOneCommandAndUndoes) {
  TLinesLabel doc;
  TPNDLine& line = AddLine(doc, 0, 0, 10000, 0);
  const size_t before = doc.UndoCommands().size();
  line.SetLineType(TQZLineType::iiSolid);
  EXPECT_EQ(doc.UndoCommands().size(), before);
  line.SetLineType(TQZLineType::ii41);
  ASSERT_EQ(doc.UndoCommands().size(), before + 1);
  EXPECT_EQ(doc.UndoCommands().back()->Kind(), kCmdEnumValue);
  EXPECT_EQ(doc.UndoCommands().back()->Index(), 0);
  doc.Undo();
  EXPECT_EQ(line.GetLineType(), TQZLineType::iiSolid);
  doc.Redo();
  EXPECT_EQ(line.GetLineType(), TQZLineType::ii41);
}

TEST(LineTest, PickAndRubberBand) {
  TLinesLabel doc;
  struct Case {
    int64_t x1, y1, x2, y2, bx, by;
    bool hit;
  };
  const Case cases[] = {
      {0, 0, 10000, 0, 5000, 400, true},       // horizontal, within the band
      {0, 0, 10000, 0, 5000, 600, false},      // outside it
      {0, 0, 10000, 0, 10400, 0, true},        // beyond the end, within the tolerance
      {0, 0, 10000, 0, 10600, 0, false},
      {0, 0, 0, 10000, -400, 2000, true},      // vertical
      {0, 0, 10000, 10000, 5000, 5600, true},  // oblique: 424 from the segment
      {0, 0, 10000, 10000, 5000, 6000, false}, // 707
      {0, 0, 10000, 10000, 10400, 10400, false},   // on the infinite line, but 566 past the end
      {3000, 3000, 3000, 3000, 3300, 3000, true},  // a point-like line
      {3000, 3000, 3000, 3000, 3600, 3000, false},
  };
  for (const Case& c : cases) {
    TPNDLine& line = AddLine(doc, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(line.PickTest(c.bx, c.by, 500, false), c.hit) << c.x2 << "," << c.y2 << " at " << c.bx << "," << c.by;
  }
  // 10400,10400 is 566 from the end: within 600 it is hit, within 500 not.
  TPNDLine& diag = AddLine(doc, 0, 0, 10000, 10000);
  EXPECT_TRUE(diag.PickTest(10400, 10400, 600, false));

  TPNDLine& line = AddLine(doc, 0, 0, 10000, 10000);
  EXPECT_TRUE(line.InRect(TQZLRect::Create(4000, 4000, 6000, 4500), true));   // crosses the segment
  EXPECT_FALSE(line.InRect(TQZLRect::Create(6000, 1000, 9000, 3000), true));  // inside the bounds only
  EXPECT_FALSE(line.InRect(TQZLRect::Create(4000, 4000, 6000, 4500), false));
  EXPECT_TRUE(line.InRect(TQZLRect::Create(-1, -1, 10001, 10001), false));

  EXPECT_EQ(AddLine(doc, 3000, 3000, 3000, 3000).CenterPoint(), TQZLBase::Create(0, 0));
  EXPECT_EQ(AddLine(doc, 10000, 1000, 3001, 8000).CenterPoint(), TQZLBase::Create(3499, 3500));
}

TEST(LineTest, RecordsRoundTripAndPasteMovesAndSelects) {
  TLinesLabel doc;
  TPNDLine& line = AddLine(doc, 1000, 2000, 35000, -4000);
  line.SetLineType(TQZLineType::ii411);
  line.SetPenWidth(0.35f);
  line.SetColor(0xFF112233);
  line.SetID("edge");
  const std::string bytes = Record(line);
  const nlohmann::ordered_json json = line.WriteJson();
  EXPECT_EQ(json["LineType"], 11);

  TPNDBaseItem& read = doc.ReadRecord(bytes);
  EXPECT_EQ(Record(read), bytes);
  EXPECT_EQ(read.BoundsRect(), TQZLRect::Create(1000, -4000, 35000, 2000));
  EXPECT_EQ(doc.ReadJsonObject(json).WriteJson().dump(), json.dump());

  TPNDBaseItem& pasted = doc.ReadRecord(bytes, 3200, TQZLReadType::rdPaste);
  EXPECT_EQ(pasted.GetPoint(1), (TQZLPto{3000, 4000}));
  EXPECT_EQ(pasted.GetPoint(2), (TQZLPto{37000, -2000}));
  EXPECT_TRUE(doc.IsSelected(&pasted));
  EXPECT_EQ(static_cast<TPNDLine&>(pasted).GetLineType(), TQZLineType::ii411);
}

TEST(LineTest, DamagedRecordsAreRefused) {
  TLinesLabel doc;
  std::string bytes = Record(AddLine(doc, 0, 0, 1000, 1000));
  std::string badType = bytes;
  badType[badType.size() - 4] = 12;  // no line type 12
  EXPECT_THROW(doc.ReadRecord(badType), ERangeError);
  EXPECT_THROW(doc.ReadRecord(bytes.substr(0, bytes.size() - 2)), EPondari);  // truncated

  nlohmann::ordered_json json = AddLine(doc, 0, 0, 1000, 1000).WriteJson();
  json.erase("LineType");
  EXPECT_EQ(static_cast<TPNDLine&>(doc.ReadJsonObject(json)).GetLineType(), TQZLineType::iiSolid);
}

// Undo commands and links find their item by internal id: a file that stores one id twice must
// not make them find the wrong one.
TEST(LineTest, StoredInternalIdsThatRepeatAreRenumbered) {
  struct Case { const char* name; bool json; };
  for (const Case& c : {Case{"binary", false}, Case{"json", true}}) {
    SCOPED_TRACE(c.name);
    TLinesLabel doc;
    TPNDLine& source = AddLine(doc, 0, 0, 1000, 1000);
    std::string bytes = Record(source);
    const int32_t seven = 7;
    std::memcpy(bytes.data() + 4, &seven, 4);  // the internal id follows the type code
    nlohmann::ordered_json json = source.WriteJson();
    json["InID"] = 7;
    const auto colour = source.GetColor();  // the load below empties the document

    TPNDBaseItem* first = nullptr;
    TPNDBaseItem* second = nullptr;
    {
      TPNDReadBracket bracket(doc, false);
      for (TPNDBaseItem** item : {&first, &second}) {
        TBinaryReader reader(bytes);
        *item = c.json ? &doc.FromJson(3200, json) : &doc.FromStream(3200, reader, TQZLReadType::rdNormal);
      }
      bracket.Commit(true);
    }
    EXPECT_EQ(first->InID(), 7);
    EXPECT_EQ(second->InID(), 8);
    EXPECT_EQ(doc.NextInID(), 9);  // the counter stays above every id

    second->SetColor(0xFF00FF00);
    doc.Undo();
    EXPECT_EQ(first->GetColor(), colour);
    EXPECT_EQ(second->GetColor(), colour);
  }
}

// A record that fails to read is taken out whole: the item list, the selection and the undo stack
// are as before, and the error reaches the caller.
TEST(LineTest, RefusedRecordsLeaveNoTrace) {
  TLinesLabel doc;
  const std::string bytes = Record(AddLine(doc, 0, 0, 1000, 1000));
  std::string badType = bytes;
  badType[badType.size() - 4] = 12;  // no line type 12
  std::string typed(4, '\0');         // CreateElementFromStream: version, then the record
  const int32_t version = 3200;
  std::memcpy(typed.data(), &version, 4);
  struct Case { const char* name; std::function<void()> read; };
  const Case cases[] = {
      {"paste of a truncated record", [&] { doc.ReadRecord(bytes.substr(0, 9), 3200, TQZLReadType::rdPaste); }},
      {"paste of a line type out of range", [&] { doc.ReadRecord(badType, 3200, TQZLReadType::rdPaste); }},
      {"re-creation of a truncated record", [&] {
         const std::string cut = typed + bytes.substr(0, bytes.size() - 2);
         doc.CreateElementFromStream(std::vector<uint8_t>(cut.begin(), cut.end()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int items = doc.ItemsCount();
    const size_t undo = doc.UndoCommands().size();
    const std::string first = Record(*doc.FindItemByInID(1));
    EXPECT_THROW(c.read(), EPondari);
    EXPECT_EQ(doc.ItemsCount(), items);
    EXPECT_EQ(doc.UndoCommands().size(), undo);
    EXPECT_EQ(Record(*doc.FindItemByInID(1)), first);
  }
}

}  // namespace
}  // namespace pnd
