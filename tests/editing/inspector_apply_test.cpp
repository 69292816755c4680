// Inspector edits sent back to the document: every row of the table on an item of every kind, in
// a millimetre label and an inch drawing; the answers and link rows; one undo step per edit; the
// edited documents saved and read back; the described values sent back unchanged; and the refusals
// that leave the document as it was.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/dim_style.h"
#include "editing/edit_action.h"
#include "editing/inspector_edit.h"
#include "editing/json_utils.h"
#include "foundation/number_format.h"
#include "support/document_fixture.h"
#include "support/test_support.h"
#include "tests/editing/act_fixture.h"
#include "tests/editing/inspector_document.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using Op = TInspectorOp;
using P = TQZLInsProp;
using B = TQZLInsTypeBase;
using T = TQZLInsType;

// Both the millimetre and the inch tests start from this one file; LoadDocument derives the inch
// drawing from it, so a change to the file moves the expected numbers of both.
const std::string kDocument = std::string(PONDARI_TEST_DATA) + "/inspector_kinds.json";

// Hands out a fresh document per call, so one test's edits cannot reach another. The caller owns
// it, and the item pointers the tests hold are valid only as long as it lives.
std::unique_ptr<TPondariVCL> LoadDocument(bool aInch) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->LoadFromJson(test::ReadFileBytes(kDocument));
  if (aInch) {
    doc->SetEditorMode(TQZLEditorMode::emDrawing);
    doc->Measure().SetDrawScale(20);
    doc->SetUnits(TQZLUnits::unINCH);
    // Read back, so that every item is laid out for the new unit and scale.
    auto laidOut = TPNDBaseLabel::Create<TPondariVCL>();
    laidOut->LoadFromStream(doc->SaveToStream());
    // The converted document dies here, so only items of laidOut may be used by the caller.
    return laidOut;
  }
  return doc;
}

// A snapshot in document order, one string per item. Comparing two of them covers the unselected
// items, the item count and the order as well as the edited item; "nothing changed" and "one undo"
// are judged this way throughout.
std::vector<std::string> Records(const TPNDBaseLabel& aDoc) {
  std::vector<std::string> out;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) out.push_back(TPNDBaseLabel::ItemRecord(aDoc.ItemAt(i)));
  return out;
}

// Gives the first match in document order, or null where no item has the type. The document keeps
// ownership.
TPNDBaseItem* ItemOfType(const TPNDBaseLabel& aDoc, TQZLItemType aType) {
  for (int i = 0; i < aDoc.ItemsCount(); ++i)
    if (aDoc.ItemAt(i).ItemType() == aType) return &aDoc.ItemAt(i);
  return nullptr;
}

// The vector's order becomes the selection order, which matters to the link rows, to where a class
// row stops and to the merging of undo steps; the tests below pass the same items in different
// orders for that reason.
void SelectOnly(TPNDBaseLabel& aDoc, const std::vector<TPNDBaseItem*>& aItems) {
  aDoc.ClearSelection(false);
  for (TPNDBaseItem* item : aItems) aDoc.AddToSelection(item, false);
}

// A row is addressed by kind, group and position together with the property. In the calls below
// kind 1 goes with a group of TQZLInsTypeBase and kind 2 with one of TQZLInsType.
json Update(TPNDBaseLabel& aDoc, P aProp, int32_t aKind, int32_t aType, int32_t aPos, const json& aValue) {
  return aDoc.UpdateProp(aProp, aKind, aType, aPos, aValue);
}

// Both group enumerations are numbered from 0, as the loops in DescribedValue show, so the number
// alone does not tell which one is meant: the kind passed beside it has to match the enumeration
// used here.
template <typename G>
int32_t Ty(G aGroup) {
  return static_cast<int32_t>(aGroup);
}

// Which class each class row names: an item takes the row exactly when it is of that class.
template <typename C>
bool Is(const TPNDBaseItem& aItem) {
  // The pointer form of the cast gives null for another class instead of throwing. Items of
  // classes derived from C count as C, so a row of a base class is taken by its descendants too.
  return dynamic_cast<const C*>(&aItem) != nullptr;
}

// The expected side of the class check, written out by hand so that the test does not take its
// answer from the row table it checks. A new class row needs a case here, with the class whose
// items accept it.
bool TakesClassRow(Op aOp, const TPNDBaseItem& aItem) {
  switch (aOp) {
    case Op::FlowInterline:
    case Op::FlowText: return Is<TPNDBaseFlow>(aItem);
    case Op::ParaAngle:
    case Op::ParaHeights:
    case Op::ParaText: return Is<TPNDBasePara>(aItem);
    // Some rows serve two classes, and an item of either one takes them; the same holds for the
    // frame rows further down, with pictures and circles.
    case Op::ShapeRadio: return Is<TPNDBaseRectangle>(aItem) || Is<TPNDBaseCircle>(aItem);
    case Op::RankGap:
    case Op::RankEmptyColor:
    case Op::RankDrawEmpty:
    case Op::RankMaximum:
    case Op::RankPosition:
    case Op::RankEmptyAlpha:
    case Op::RankType:
    case Op::RankField:
    case Op::RankPos: return Is<TPNDBaseRank>(aItem);
    case Op::AreaBackAlpha:
    case Op::FrameColor:
    case Op::FrameAlpha: return Is<TPND2DItem>(aItem);
    case Op::TextBackAlpha:
    case Op::TextStyle: return Is<TPNDBaseText>(aItem);
    case Op::NutriType:
    case Op::NutriValue:
    case Op::NutriTitle:
    case Op::NutriSizes:
    case Op::NutriInnerRadio:
    case Op::NutriColors:
    case Op::NutriLetterColor:
    case Op::NutriFlags: return Is<TPNDBaseNutri>(aItem);
    case Op::PackageData:
    case Op::PackageNames:
    case Op::PackageFormat:
    case Op::PackageSizes:
    case Op::PackageFontHeights:
    case Op::PackageColors:
    case Op::PackageStyle: return Is<TPNDBasePackage>(aItem);
    case Op::EllipseRadio: return Is<TPNDBaseEllipse>(aItem);
    case Op::FrameRadio:
    case Op::FramePadding:
    case Op::FrameList: return Is<TPNDBaseImage>(aItem) || Is<TPNDBaseCircle>(aItem);
    case Op::PDF417Code:
    case Op::PDF417BarSize:
    case Op::PDF417Ratio:
    case Op::PDF417Truncated:
    case Op::PDF417Grid: return Is<TPNDBasePDF417>(aItem);
    case Op::DataMatrixCode:
    case Op::DataMatrixBarSize:
    case Op::DataMatrixRatio: return Is<TPNDBaseDataMatrix>(aItem);
    case Op::QRCode:
    case Op::QRBarSize:
    case Op::QRRatio: return Is<TPNDBaseQRCode>(aItem);
    case Op::ImageFilter:
    case Op::ImageRadio:
    case Op::ImagePadding:
    case Op::ImageAspect:
    case Op::ImageEmbeded:
    case Op::ImageFile:
    case Op::ImageField:
    case Op::ImageFrame: return Is<TPNDBaseImage>(aItem);
    case Op::BarcodeFontHeight:
    case Op::BarcodeBarSize:
    case Op::BarcodeFactor:
    case Op::BarcodeColor:
    case Op::BarcodeBackColor:
    case Op::BarcodeShowNumber:
    case Op::BarcodeChecksum:
    case Op::BarcodeFilled:
    case Op::BarcodeCode:
    case Op::BarcodeType:
    case Op::BarcodeField:
    case Op::BarcodeFontName:
    case Op::BarcodeAlign: return Is<TPNDBaseBarcode>(aItem);
    case Op::LinkEndColor:
    case Op::LinkEndType: return Is<TPNDBaseLink>(aItem);
    case Op::TableTitleText:
    case Op::TableTitleHeight:
    case Op::TableTitleFontHeight:
    case Op::TableGridWidth:
    case Op::TablePadding:
    case Op::TableGridColor:
    case Op::TableTitleBackColor:
    case Op::TableTitleFontColor:
    case Op::TableTitleVisible:
    case Op::TableTitleStyle:
    case Op::TableTitleFill:
    case Op::TableFixedSize:
    case Op::TableTitleAlpha:
    case Op::TableDetail:
    case Op::TableTitleFontName:
    case Op::TableGridType: return Is<TPNDBaseTable>(aItem);
    case Op::PolyBarSize:
    case Op::PolyFactor:
    case Op::PolyFlags:
    case Op::PolyData:
    case Op::PolyCodeType:
    case Op::PolyType: return Is<TPNDBasePoly>(aItem);
    case Op::LevelAngleGap:
    case Op::LevelMaximum:
    case Op::LevelValue:
    case Op::LevelValueColor:
    case Op::LevelFilled:
    case Op::LevelValueAlpha:
    case Op::LevelType: return Is<TPNDBaseLevel>(aItem);
    case Op::ArrowTextMeasure:
    case Op::ArrowTextPos: return Is<TPNDBaseArrowLine>(aItem);
    case Op::SymbolAngle:
    case Op::SymbolScale: return Is<TPNDBaseSymbol>(aItem);
    case Op::SectorAngles: return Is<TPNDBaseSector>(aItem);
    case Op::DimTextMeasure:
    case Op::DimText:
    case Op::DimStyle: return Is<TPNDBaseDim>(aItem);
    // Reached by a class row that has no case above. The failure does not stop the run: the row
    // goes on as one the item does not take. Rows of other access kinds are not passed in.
    default: ADD_FAILURE() << "class row without a class: " << static_cast<int>(aOp); return false;
  }
}

// A value for the row that differs from the golden document's values.
json SampleValue(const TInspectorRow& aRow) {
  // The key decides which field the request must carry, since a value under the wrong type is
  // refused with EConvertError, as BadInputIsRefusedBeforeAnythingChanges shows.
  switch (aRow.Key) {
    case TInspectorKey::Txt:
      // The notation of a package must parse.
      // The notation of a package must parse; a picture's file must exist (empty keeps it).
      return json{{"txt", aRow.Edit == Op::PackageData ? "w: 10\nl: 20\nh: 30" : aRow.Edit == Op::ImageFile ? "" : "Edit7"}};
    // Read the nested choice as: the dimension style gets 0, a row without a Check gets 3, and a
    // row with one gets 1, because a checked row can refuse a number outside its range.
    case TInspectorKey::Int: return json{{"int", aRow.Edit == Op::DimStyle ? 0 : aRow.Check == nullptr ? 3 : 1}};
    case TInspectorKey::Ext: return json{{"ext", 2.5}};
    // The unsigned literal matters: the colour goes into the JSON as the positive number
    // 4281558681, not as a negative 32-bit one.
    case TInspectorKey::I64: return json{{"i64", 0xFF336699u}};
    case TInspectorKey::Bol: return json{{"bol", true}};
    // Both fields are sent because the item decides which one it reads; AnswerKey expects "int"
    // back from a picture and "ext" from the others.
    case TInspectorKey::IntOrExt: return json{{"int", 1}, {"ext", 2.5}};
  }
  // Only a key without a case above gets here, and it yields a request with no value at all.
  return json::object();
}

// Names the field whose presence in the answer means that the edit was taken. It depends on the
// item as well as on the row, because an IntOrExt row answers differently by class.
const char* AnswerKey(const TInspectorRow& aRow, const TPNDBaseItem& aItem) {
  switch (aRow.Key) {
    case TInspectorKey::Txt: return "txt";
    case TInspectorKey::Int: return "int";
    case TInspectorKey::Ext: return "ext";
    case TInspectorKey::I64: return "i64";
    case TInspectorKey::Bol: return "bol";
    case TInspectorKey::IntOrExt: return Is<TPNDBaseImage>(aItem) ? "int" : "ext";
  }
  return "";
}

// Labels a failure. The position printed is the row's own PosLo, so a row for any position shows
// its marker here although the tests send 1 for it.
std::string RowName(const TInspectorRow& aRow, const TPNDBaseItem& aItem) {
  return "kind " + std::to_string(aRow.Kind) + " group " + std::to_string(aRow.Group) + " prop " +
         std::to_string(aRow.Prop) + " pos " + std::to_string(aRow.PosLo) + " on " +
         ItemTypeName(aItem.ItemType());
}

// The field of the row in what the item describes of itself now, or null.
json DescribedValue(TPNDBaseItem& aItem, const TInspectorRow& aRow, int32_t aPos) {
  // This is a side effect on the item's own document: whatever was selected before is gone
  // afterwards. The callers pass an item they have already selected, or one of a separate copy.
  SelectOnly(aItem.QZLab(), {&aItem});  // the identifier row shows for one selected item
  TQZLInpectorBaseTypes base;
  TQZLInpectorTypes props;
  // Both sets start with every group in them, so that a field is absent from the result because
  // the item does not describe it and not because it was not asked for.
  for (int i = 0; i < EnumCount<TQZLInsTypeBase>(); ++i) base.Include(static_cast<TQZLInsTypeBase>(i));
  for (int i = 0; i < EnumCount<TQZLInsType>(); ++i) props.Include(static_cast<TQZLInsType>(i));
  aItem.CheckProp(base, props);
  json jA = json::array();
  aItem.FillInspector(base, props, jA);
  for (const json& row : jA) {
    // A row without a Type reads as -1 and not as 0, since 0 is a group number of its own and
    // would match by accident.
    if (row.value("Kind", 0) != aRow.Kind || row.value("Type", -1) != aRow.Group) continue;
    // Fields are numbered from 1 in the key names: a row with N = 2 holds P1, Prop1, Value1 and
    // P2, Prop2, Value2. Without N the loop does not run.
    for (int i = 1; i <= row.value("N", 0); ++i) {
      const std::string n = std::to_string(i);
      // Position and property must both match, unless the table row accepts any property. The
      // first match is returned, and the positions need not follow the numbering of the fields.
      if (row.value("P" + n, -1) == aPos && (aRow.Prop == TInspectorRow::kAnyProp || row.value("Prop" + n, -1) == aRow.Prop))
        return row["Value" + n];
    }
  }
  // Null means that the item describes no such field. Callers have to tell this from a described
  // value before comparing.
  return nullptr;
}

class InspectorApply : public test::TActFixture {
 protected:
  void SetUp() override {
    TActFixture::SetUp();
    // Set after the base SetUp, so that it holds whatever the base puts there. It is a static of
    // TAct, not a member of the fixture.
    TAct::FromPos = 2;
  }
};

// Every row on an item of every kind: a class row is taken exactly by the items of its class; a
// taken edit answers under the row's key, is one undo step back to the records before and one
// redo step to those after, and the document saved both ways and read back holds it.
void CheckEveryRowOnEveryKind(bool inch) {
  {
    // One document serves the whole double loop, so a pass that changes it must undo its edit
    // before the next one. The reference states are taken anew in each pass, which keeps a failure
    // from spreading to later rows.
    auto doc = LoadDocument(inch);
    for (const TInspectorRow& row : InspectorRows()) {
      // A row for any position or any property still needs concrete numbers in the request:
      // position 1 and ipText stand for them.
      const int32_t pos = row.PosLo == TInspectorRow::kAnyLo ? 1 : row.PosLo;
      const P prop = row.Prop == TInspectorRow::kAnyProp ? P::ipText : static_cast<P>(row.Prop);
      for (int i = 0; i < doc->ItemsCount(); ++i) {
        TPNDBaseItem& item = doc->ItemAt(i);
        const std::string name = RowName(row, item) + (inch ? " (inch)" : " (mm)");
        SelectOnly(*doc, {&item});
        const std::vector<std::string> before = Records(*doc);
        const bool wasEmpty = doc->IsUndoEmpty();
        // The two class accesses differ in how they treat an item of another class: Class throws
        // EInvalidCast, while ClassTest passes over it and answers with an empty object.
        const bool classRow = row.Access == TInspectorAccess::Class || row.Access == TInspectorAccess::ClassTest;
        const bool takes = !classRow || TakesClassRow(row.Edit, item);
        json answer;
        if (row.Access == TInspectorAccess::Class && !takes) {
          EXPECT_THROW(Update(*doc, prop, row.Kind, row.Group, pos, SampleValue(row)), EInvalidCast) << name;
          EXPECT_TRUE(Records(*doc) == before) << name;
          continue;
        }
        // From here on a refusal is a failure, also for a ClassTest row on another class. The
        // failure is recorded and the loop goes on to the next item, so one bad row does not hide
        // the others.
        try {
          answer = Update(*doc, prop, row.Kind, row.Group, pos, SampleValue(row));
        } catch (const EPondari& e) {
          ADD_FAILURE() << name << ": " << e.what();
          continue;
        }
        // Only a ClassTest row gets here without being taken, as the Class rows left above. Its
        // answer has to be an empty object, not null, and the records must stand.
        if (!takes) {
          EXPECT_EQ(answer, json::object()) << name;
          EXPECT_TRUE(Records(*doc) == before) << name;
          continue;
        }
        // A missing key means that nothing was applied. That is allowed only for a row with Facet
        // access, and only if the records agree.
        if (!answer.contains(AnswerKey(row, item))) {
          // A facet row skips the items without the facet.
          EXPECT_EQ(row.Access, TInspectorAccess::Facet) << name << " answered " << answer.dump();
          EXPECT_TRUE(Records(*doc) == before) << name;
          continue;
        }
        // The answer is the field the item describes now, where it describes one.
        if (row.Answer == TInspectorAnswer::ReadBack) {
          // Describing the item selects it again, which leaves the selection of this pass as it
          // was.
          const json described = DescribedValue(item, row, pos);
          const json& got = answer[AnswerKey(row, item)];
          // Numbers are compared within a tolerance and without regard to whether the JSON holds
          // an integer or a float. Other values are compared only when both sides have the same
          // JSON type; a field described in another form, or not at all, is passed over.
          if (described.is_number() && got.is_number()) {
            EXPECT_NEAR(described.get<double>(), got.get<double>(), 1e-4) << name;
          } else if (!described.is_null() && described.type() == got.type()) {
            EXPECT_EQ(described, got) << name;
          }
        }
        const std::vector<std::string> after = Records(*doc);
        // An edit may be taken and still leave the records equal, as when the sample equals what
        // is stored or an empty file name keeps the picture. There is then nothing to save, undo
        // or redo.
        if (after == before) continue;
        // A package's sizes last until its notation is parsed again, which every recalculation
        // (a load, an undo step) does.
        if (row.Edit == Op::PackageSizes) {
          // The edit still has to be taken back, or the next row would start from the changed
          // sizes.
          doc->Undo();
          continue;
        }
        EXPECT_TRUE(doc->Modified()) << name;
        // Read back from both file forms.
        {
          auto copy = TPNDBaseLabel::Create<TPondariVCL>();
          copy->LoadFromStream(doc->SaveToStream());
          // The index i is used on the copy next, so the counts must agree first. The assertion
          // returns from this function on failure, which is why the helper returns void.
          ASSERT_EQ(copy->ItemsCount(), doc->ItemsCount()) << name;
          // The binary form has to give back the same record to the byte, with no tolerance, in
          // either unit.
          EXPECT_TRUE(TPNDBaseLabel::ItemRecord(copy->ItemAt(i)) == after[static_cast<size_t>(i)]) << name << ": binary";
          // The JSON form keeps lengths in the document's unit: the field reads back as shown.
          auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
          fromJson->LoadFromJson(doc->GetJsonString(false));
          // For the JSON form the described values are compared instead of the records. The inch
          // tolerance is one thousandth of an inch in millimetres: 0.001 × 25.4 = 0.0254.
          const json shown = DescribedValue(item, row, pos);
          const json read = DescribedValue(fromJson->ItemAt(i), row, pos);
          if (shown.is_number() && read.is_number())
            // An inch document's JSON keeps lengths to the thousandth of an inch.
            EXPECT_NEAR(shown.get<double>(), read.get<double>(), inch ? 0.0254 : 1e-4) << name << ": JSON";
          else
            EXPECT_EQ(shown, read) << name << ": JSON";
        }
        doc->Undo();
        EXPECT_TRUE(Records(*doc) == before) << name << ": one undo";
        doc->Redo();
        EXPECT_TRUE(Records(*doc) == after) << name << ": one redo";
        // This second undo returns the document to its state before the pass. The undo stack must
        // then be as empty as it was, so a second step left behind by the edit on a previously
        // empty stack would show here.
        doc->Undo();
        EXPECT_EQ(doc->IsUndoEmpty(), wasEmpty) << name;
      }
    }
  }
}

TEST_F(InspectorApply, EveryRowOnEveryKindInMillimetres) { CheckEveryRowOnEveryKind(false); }

TEST_F(InspectorApply, EveryRowOnEveryKindInInches) { CheckEveryRowOnEveryKind(true); }

// A second value for every row, other than SampleValue's where the row can take another.
json OtherValue(const TInspectorRow& aRow) {
  // Starting from the sample keeps the same fields, so both edits reach the same property and only
  // the values differ.
  json v = SampleValue(aRow);
  if (v.contains("txt") && !v["txt"].get<std::string>().empty())
    v["txt"] = aRow.Edit == Op::PackageData ? "w: 12\nl: 20\nh: 30" : "Other9";
  // A sample of 3 becomes 1 and a sample of 1 becomes 2, so the two differ while both stay small.
  // The dimension style keeps its 0, and an empty text above stays empty.
  if (v.contains("int") && aRow.Edit != Op::DimStyle) v["int"] = v["int"].get<int>() == 1 ? 2 : 1;
  if (v.contains("ext")) v["ext"] = 3.75;
  if (v.contains("i64")) v["i64"] = 0xFF996633u;
  return v;
}

// Every row on every kind: an edit, Undo, another edit of the same field, Undo and Redo. The redo
// gives the second edit, never the abandoned first: the whole JSON save after the redo is the one
// after that edit (the undo steps are checked on the records, as the test above does).
TEST_F(InspectorApply, RedoAfterADifferentEditBringsBackThatEdit) {
  auto doc = LoadDocument(false);
  for (const TInspectorRow& row : InspectorRows()) {
    const int32_t pos = row.PosLo == TInspectorRow::kAnyLo ? 1 : row.PosLo;
    const P prop = row.Prop == TInspectorRow::kAnyProp ? P::ipText : static_cast<P>(row.Prop);
    for (int i = 0; i < doc->ItemsCount(); ++i) {
      TPNDBaseItem& item = doc->ItemAt(i);
      const std::string name = RowName(row, item);
      SelectOnly(*doc, {&item});
      const std::vector<std::string> records = Records(*doc);
      // Refusals are swallowed here because the comparison of the records after the call already
      // tells whether the edit did anything. Whether a refusal is right is checked by the tests
      // above.
      auto edit = [&](const json& aValue) {
        try {
          Update(*doc, prop, row.Kind, row.Group, pos, aValue);
        } catch (const EPondari&) {
          // a class row on another class: refused, nothing changed
        }
      };
      edit(SampleValue(row));
      // Refused or without effect: no step can be assumed on the undo stack, so calling Undo here
      // could take back something else.
      if (Records(*doc) == records) continue;
      doc->Undo();
      // The item is selected anew so that the second edit does not depend on what Undo leaves
      // selected.
      SelectOnly(*doc, {&item});
      edit(OtherValue(row));
      if (Records(*doc) == records) continue;
      // Taken while the second edit is in force. The save covers the whole document, so it would
      // also show a difference that the item records do not hold.
      const std::string second = doc->GetJsonString(false);
      doc->Undo();
      EXPECT_TRUE(Records(*doc) == records) << name << ": undo";
      doc->Redo();
      EXPECT_TRUE(doc->GetJsonString(false) == second) << name << ": redo";
      // The second edit must have dropped the first from the redo side; a step left over after
      // this redo would be the abandoned one.
      EXPECT_TRUE(doc->IsRedoEmpty()) << name;
      // Brings the shared document back to the records of this pass before the next item is
      // edited.
      doc->Undo();
    }
  }
}

// The value every field describes, sent back as it stands, changes no item: the units of both
// sides agree.
TEST_F(InspectorApply, DescribedValuesSentBackChangeNothing) {
  // Each unit gets its own document, because a conversion that is wrong in one unit only would go
  // unnoticed in the other.
  for (const bool inch : {false, true}) {
    auto doc = LoadDocument(inch);
    for (int i = 0; i < doc->ItemsCount(); ++i) {
      TPNDBaseItem& item = doc->ItemAt(i);
      SelectOnly(*doc, {&item});
      TQZLInpectorBaseTypes base;
      TQZLInpectorTypes props;
      for (int g = 0; g < EnumCount<TQZLInsTypeBase>(); ++g) base.Include(static_cast<TQZLInsTypeBase>(g));
      for (int g = 0; g < EnumCount<TQZLInsType>(); ++g) props.Include(static_cast<TQZLInsType>(g));
      item.CheckProp(base, props);
      json jA = json::array();
      item.FillInspector(base, props, jA);
      // The rows are a snapshot taken before the first value is sent. It stays true for the later
      // fields exactly because no edit here may change anything.
      for (const json& row : jA) {
        for (int f = 1; f <= row.value("N", 0); ++f) {
          const std::string n = std::to_string(f);
          const auto prop = static_cast<P>(row.value("Prop" + n, 0));
          const json& value = row["Value" + n];
          json request;
          // The described property decides the request field, as the description has no field of
          // that name. Properties not listed, such as texts, are not sent back.
          switch (prop) {
            case P::ipFloat: request = {{"ext", value}}; break;
            case P::ipColor: request = {{"i64", value}}; break;
            case P::ipBool: request = {{"bol", value}}; break;
            case P::ipInt:
            case P::ipAlpha:
            case P::ipAlignHorz: request = {{"int", value}}; break;
            case P::ipList:
              // A list may describe its choice as something other than a number, and only a number
              // can go out as "int". Inside the switch, continue moves on to the next field of the
              // row.
              if (!value.is_number()) continue;
              request = {{"int", value}};
              break;
            default: continue;
          }
          // Taken per field and not once per item, so that a change is reported under the field
          // that caused it.
          const std::vector<std::string> before = Records(*doc);
          const std::string name = std::string(ItemTypeName(item.ItemType())) + " kind " +
                                   std::to_string(row.value("Kind", 0)) + " group " +
                                   std::to_string(row.value("Type", 0)) + " field " + n +
                                   (inch ? " (inch)" : " (mm)");
          try {
            Update(*doc, prop, row.value("Kind", 0), row.value("Type", 0), row.value("P" + n, 0), request);
          } catch (const EPondari& e) {
            ADD_FAILURE() << name << ": " << e.what();
          }
          // The comparison is exact: even a small rounding on the way from the stored length to
          // the shown one and back would fail here.
          EXPECT_TRUE(Records(*doc) == before) << name;
        }
      }
    }
  }
}

// For the tests of single cases: a millimetre document from the same file, with an observer
// attached, so that a test can check which notices an edit sends and not only what it changes.
class InspectorApplyCases : public InspectorApply {
 protected:
  void SetUp() override {
    InspectorApply::SetUp();
    doc = LoadDocument(false);
    // Attached after the load, so the notices of loading are not recorded. Tests still clear the
    // list before the edit they look at.
    doc->Attach(&inspector);
  }
  void TearDown() override {
    // Members are destroyed in reverse order, the observer before the document. Without this call
    // the document would still hold a pointer to a destroyed observer while it is torn down.
    doc->Detach(&inspector);
    InspectorApply::TearDown();
  }
  // The kinds file must hold an item of the requested type. Tests add further items themselves
  // where they need a second one of a kind.
  TPNDBaseItem& Item(TQZLItemType aType) {
    TPNDBaseItem* item = ItemOfType(*doc, aType);
    EXPECT_NE(item, nullptr);
    return *item;
  }

  std::unique_ptr<TPondariVCL> doc;
  test::TRecordingObserver inspector{1};
};

TEST_F(InspectorApplyCases, NotEditableAnswersNullAndChangesNothing) {
  TPNDBaseItem& line = Item(TQZLItemType::itLine);
  SelectOnly(*doc, {&line});
  const auto before = Records(*doc);
  for (const auto mode : {0, 1}) {
    if (mode == 0) doc->SetEditable(false);
    else {
      // Editing is allowed again first, so that in the second pass the interactive mode alone is
      // what stops the edit.
      doc->SetEditable(true);
      doc->SetEditorMode(TQZLEditorMode::emInteractive);
    }
    inspector.got.clear();
    // Null is the answer of a document that takes no edits. It differs from the empty object,
    // which says that the request was accepted but applied to nothing.
    EXPECT_TRUE(Update(*doc, P::ipColor, 1, Ty(B::iyBorder), 2, {{"i64", 0xFFFF0000u}}).is_null());
    EXPECT_TRUE(inspector.got.empty());
    EXPECT_TRUE(doc->IsUndoEmpty());
    EXPECT_TRUE(Records(*doc) == before);
  }
}

TEST_F(InspectorApplyCases, EmptySelectionStillClosesABracket) {
  doc->ClearSelection(false);
  inspector.got.clear();
  EXPECT_EQ(Update(*doc, P::ipFloat, 1, Ty(B::iyFont), 1, {{"ext", 3.2}}), json::object());
  // One notice goes out although no item was there to change, while the undo stack stays empty.
  EXPECT_EQ(inspector.Count(4), 1);
  EXPECT_TRUE(doc->IsUndoEmpty());
}

TEST_F(InspectorApplyCases, AnswersAndLinkRows) {
  TPNDBaseItem& rect = Item(TQZLItemType::itRectangle);
  TPNDBaseItem& line = Item(TQZLItemType::itLine);
  SelectOnly(*doc, {&rect});
  json a = Update(*doc, P::ipFloat, 1, Ty(B::iyTwoPoint), 3, {{"ext", 55.0}});
  EXPECT_EQ(a["ext"], 55.0);
  ASSERT_TRUE(a.contains("Link"));
  // Moving the second point's x to 55 changes the width, so the answer carries that field along.
  // Its 47.0 puts the left edge at 55 − 47 = 8. Type 20 is the width's group and Type 6, seen
  // below, that of the points.
  EXPECT_EQ(a["Link"], json::parse(R"([{"Kind":1,"Type":20,"Pos":1,"Prop":1,"ext":47.0}])"));
  SelectOnly(*doc, {&line});
  // The same edit on a line changes no width field, so its answer has no link row at all.
  EXPECT_FALSE(Update(*doc, P::ipFloat, 1, Ty(B::iyTwoPoint), 3, {{"ext", 55.0}}).contains("Link"));

  // Two rectangles: one link row each, in selection order.
  TPNDBaseItem& other = *TPNDFactory::AddBaseRectangle(*doc, 10000, 10000, 5000, 5000);
  SelectOnly(*doc, {&rect, &other});
  a = Update(*doc, P::ipFloat, 1, Ty(B::iyWidthHeight), 1, {{"ext", 20.0}});
  // The size is asserted first because the entries are indexed next. The edited value is answered
  // once, whereas the link rows stand per item, since the same width gives a different right edge
  // wherever the left edge differs.
  ASSERT_EQ(a["Link"].size(), 2u);
  EXPECT_EQ(a["Link"][0]["Type"], 6);
  EXPECT_EQ(a["Link"][0]["Pos"], 3);
  EXPECT_EQ(a["Link"][0]["ext"], rect.GetPointX(2));
  EXPECT_EQ(a["Link"][1]["ext"], other.GetPointX(2));

  // A colour answers as sent, the 64-bit value exactly.
  SelectOnly(*doc, {&line});
  EXPECT_EQ(Update(*doc, P::ipColor, 1, Ty(B::iyBorder), 2, {{"i64", 0xFFFF0000u}})["i64"], 0xFFFF0000u);
  EXPECT_EQ(line.GetColor(), 0xFFFF0000u);
}

TEST_F(InspectorApplyCases, AlphaKeepsTheColourAndTakesTheLowByte) {
  auto& rect = static_cast<TPND2DItem&>(Item(TQZLItemType::itRectangle));
  // Starts from alpha FF and a non-zero colour, so that both a lost colour and an unchanged alpha
  // would show.
  rect.SetBackColor(0xFF00FF00);
  SelectOnly(*doc, {&rect});
  struct Case {
    int32_t sent;
    int32_t stored;
  };
  // 300 is 0x12C, and its low byte 0x2C is 44. The answer gives the stored 44 and not the 300
  // sent, and the back colour becomes 0x2C00FF00.
  for (const Case c : {Case{128, 128}, Case{300, 44}}) {
    EXPECT_EQ(Update(*doc, P::ipAlpha, 1, Ty(B::iyBack), 1, {{"int", c.sent}})["int"], c.stored);
    EXPECT_EQ(rect.GetBackColor(), (static_cast<uint32_t>(c.stored) << 24) | 0x0000FF00u);
  }
}

TEST_F(InspectorApplyCases, LayerPositionsOutsideTheListTakeTheFirstLayer) {
  TPNDBaseItem& line = Item(TQZLItemType::itLine);
  SelectOnly(*doc, {&line});
  // Valid positions run from 0 to LayersCount() − 1, so the count itself is the first one past the
  // end. -1 is accepted here, while -2 is refused as out of range in the test of bad input.
  for (const int32_t sent : {-1, doc->LayersCount(), 1000}) {
    // The line is moved off the first layer before each value, or the check below would hold
    // without the edit doing anything. The document therefore needs at least two layers.
    line.SetLayer(&doc->LayerAt(1));
    // This row answers the position as sent, not the one the item ended up with.
    EXPECT_EQ(Update(*doc, P::ipList, 1, Ty(B::iyLayer), 1, {{"int", sent}})["int"], sent);
    EXPECT_EQ(line.Layer(), &doc->LayerAt(0)) << sent;
  }
}

// A class row stops at the first item of another class; the items before it keep the edit and
// the edit stays one undo step.
TEST_F(InspectorApplyCases, ClassRowStopsAtAnotherClass) {
  TPNDBaseItem& rect = Item(TQZLItemType::itRectangle);
  TPNDBaseItem& para = Item(TQZLItemType::itPara);
  // The rectangle comes first and is of the wrong class, so the edit stops before the paragraph
  // and nothing changes.
  SelectOnly(*doc, {&rect, &para});
  const auto before = Records(*doc);
  EXPECT_THROW(Update(*doc, P::ipList, 1, Ty(B::iyFont), 3, {{"int", 2}}), EInvalidCast);
  EXPECT_TRUE(Records(*doc) == before);
  EXPECT_FALSE(doc->Update());

  auto& pdf = Item(TQZLItemType::itPDF417);
  auto& qr = Item(TQZLItemType::itQRCode);
  // Now the item that takes the row comes first: the PDF417 gets 0.9 before the QR code stops the
  // edit. The change stands in spite of the exception, and a single Undo takes it back.
  SelectOnly(*doc, {&pdf, &qr});
  const auto beforePdf = TPNDBaseLabel::ItemRecord(pdf);
  EXPECT_THROW(Update(*doc, P::ipFloat, 2, Ty(T::iyBarcode), 10, {{"ext", 0.9}}), EInvalidCast);
  EXPECT_TRUE(TPNDBaseLabel::ItemRecord(pdf) != beforePdf);
  EXPECT_FALSE(doc->Update());
  doc->Undo();
  EXPECT_TRUE(TPNDBaseLabel::ItemRecord(pdf) == beforePdf);
}

// What the properties keep: read-back answers show their limits, as-sent answers do not.
TEST_F(InspectorApplyCases, ClampsShowInReadBackAnswers) {
  struct Case {
    TQZLItemType type;
    P prop;
    int32_t kind, group, pos;
    json value, answer;
  };
  // Limits differ by property. The rating is held between 1 and 50, the level's angle at 270 and
  // the sector's at 360, but a symbol angle of 400 comes back as 0, as do an unsuitable alignment
  // and list choice. The picture's 1000 returns unchanged because its row answers as sent.
  const Case cases[] = {
      {TQZLItemType::itRank, P::ipInt, 2, Ty(T::iyRank), 4, {{"int", 0}}, {{"int", 1}}},
      {TQZLItemType::itRank, P::ipInt, 2, Ty(T::iyRank), 4, {{"int", 80}}, {{"int", 50}}},
      // Beyond the rating's 16 bits the number is held at the limit, not wrapped (65537 to 1).
      {TQZLItemType::itRank, P::ipInt, 2, Ty(T::iyRank), 4, {{"int", 65537}}, {{"int", 50}}},
      {TQZLItemType::itLevel, P::ipFloat, 2, Ty(T::iyLevel), 3, {{"ext", 300.0}}, {{"ext", 270.0}}},
      {TQZLItemType::itSymbol, P::ipFloat, 2, Ty(T::iySymbol), 1, {{"ext", 400.0}}, {{"ext", 0.0}}},
      {TQZLItemType::itSector, P::ipFloat, 2, Ty(T::iySector), 1, {{"ext", 400.0}}, {{"ext", 360.0}}},
      {TQZLItemType::itBarcode, P::ipAlignHorz, 2, Ty(T::iyBarcode), 1, {{"int", Ord(TQZLHorzAlign::haJustify)}},
       {{"int", 0}}},
      {TQZLItemType::itImage, P::ipFloat, 2, Ty(T::iyImage), 6, {{"ext", 1000.0}}, {{"ext", 1000.0}}},
      {TQZLItemType::itNutriScore, P::ipList, 2, Ty(T::iyNutriScore), 1, {{"int", 7}}, {{"int", 0}}},
  };
  for (const Case& c : cases) {
    TPNDBaseItem& item = Item(c.type);
    SelectOnly(*doc, {&item});
    // The whole answer is compared, so an additional field such as a link row would fail the case
    // too.
    EXPECT_EQ(Update(*doc, c.prop, c.kind, c.group, c.pos, c.value), c.answer) << ItemTypeName(c.type);
  }
}

TEST_F(InspectorApplyCases, CodeTexts) {
  auto& dm = static_cast<TPNDBaseDataMatrix&>(Item(TQZLItemType::itDataMatrix));
  SelectOnly(*doc, {&dm});
  // "€" has a Windows-1252 byte, "Ω" has none: a code with "Ω" is kept as typed, in UTF-8.
  EXPECT_EQ(Update(*doc, P::ipMemo, 2, Ty(T::iyBarcode), 11, {{"txt", "a€Ω"}})["txt"], "a€Ω");
  EXPECT_EQ(dm.GetCode(), "a€Ω");
  EXPECT_TRUE(dm.CodeIsUtf8());
  // The flag follows the latest text: after a code kept in UTF-8, one that fits Windows-1252 is
  // stored in single bytes again.
  EXPECT_EQ(Update(*doc, P::ipMemo, 2, Ty(T::iyBarcode), 11, {{"txt", "a€"}})["txt"], "a€");
  // The stored code and the answer differ here: "€" is the single byte 0x80 in Windows-1252, while
  // the answer returns it in UTF-8.
  EXPECT_EQ(dm.GetCode(), "a\x80");
  EXPECT_FALSE(dm.CodeIsUtf8());
  // The QR code drops the accents itself; the answer is what it keeps.
  auto& qr = static_cast<TPNDBaseQRCode&>(Item(TQZLItemType::itQRCode));
  SelectOnly(*doc, {&qr});
  EXPECT_EQ(Update(*doc, P::ipMemo, 2, Ty(T::iyBarcode), 12, {{"txt", "Café"}})["txt"], "Cafe");
  EXPECT_EQ(qr.GetCode(), "Cafe");
  // A linear barcode's code goes the same 8-bit way as the matrix codes.
  auto& bar = static_cast<TPNDBaseBarcode&>(Item(TQZLItemType::itBarcode));
  SelectOnly(*doc, {&bar});
  EXPECT_EQ(Update(*doc, P::ipCode, 2, Ty(T::iyBarcode), 1, {{"txt", "AB€1"}})["txt"], "AB€1");
  // The literal is split because a hex escape takes as many hex digits as follow: "\x801" would be
  // read as one escape and not as the byte 0x80 followed by the digit 1.
  EXPECT_EQ(bar.GetBarCode(), "AB\x80" "1");
  EXPECT_EQ(Update(*doc, P::ipCode, 2, Ty(T::iyBarcode), 1, {{"txt", "AΩ1"}})["txt"], "AΩ1");
  EXPECT_EQ(bar.GetBarCode(), "AΩ1");
  EXPECT_TRUE(bar.CodeIsUtf8());
  auto& poly = static_cast<TPNDBasePoly&>(Item(TQZLItemType::itPolyText));
  SelectOnly(*doc, {&poly});
  // The leading # of the text sent is missing from the answer, so the answer shows what was kept
  // and not what was typed.
  EXPECT_EQ(Update(*doc, P::ipList, 2, Ty(T::iyPolyText), 1, {{"txt", "#Orders"}})["txt"], "Orders");
}

TEST_F(InspectorApplyCases, RowsWithoutEffect) {
  TPNDBaseItem& rect = Item(TQZLItemType::itRectangle);
  SelectOnly(*doc, {&rect});
  const auto before = Records(*doc);
  // None of these four addresses leads to an edit on a rectangle. They are answered with an empty
  // object and do not throw, unlike a class row on an item of the wrong class.
  EXPECT_EQ(Update(*doc, P::ipFloat, 3, 0, 1, {{"ext", 1.0}}), json::object());
  EXPECT_EQ(Update(*doc, P::ipFloat, 1, Ty(B::iyAspect), 1, {{"ext", 1.0}}), json::object());
  EXPECT_EQ(Update(*doc, P::ipFloat, 2, Ty(T::iyLine), 1, {{"ext", 1.0}}), json::object());
  EXPECT_EQ(Update(*doc, P::ipTable, 2, Ty(T::iyTable), 2, {{"txt", "x"}}), json::object());
  EXPECT_TRUE(Records(*doc) == before);
}

// Edits the setters record nothing for are one undo step of their own.
TEST_F(InspectorApplyCases, UnrecordedEditsAreOneUndoStep) {
  struct Case {
    TQZLItemType type;
    P prop;
    int32_t kind, group, pos;
    json value;
  };
  const Case cases[] = {
      {TQZLItemType::itText, P::ipText, 1, Ty(B::iyID), 1, {{"txt", "Tag7"}}},
      {TQZLItemType::itText, P::ipFloat, 1, Ty(B::iyFont), 1, {{"ext", 7.5}}},
      {TQZLItemType::itText, P::ipAlignHorzVert, 1, Ty(B::iyAlignHorzVert), 1, {{"int", 1}}},
      {TQZLItemType::itText, P::ipFloat, 1, Ty(B::iyPadding), 1, {{"ext", 2.0}}},
      {TQZLItemType::itRank, P::ipInt, 2, Ty(T::iyRank), 5, {{"int", 2}}},
      {TQZLItemType::itRectangle, P::ipColor, 1, Ty(B::iyTwoPoint), 1, {{"i64", 0xFF0000FFu}}},
      {TQZLItemType::itRectangle, P::ipColor, 1, Ty(B::iyFrame), 1, {{"i64", 0xFF0000FFu}}},
      {TQZLItemType::itLine, P::ipList, 1, Ty(B::iyLayer), 1, {{"int", 0}}},
  };
  for (const Case& c : cases) {
    TPNDBaseItem& item = Item(c.type);
    SelectOnly(*doc, {&item});
    // A first edit of the same item stays its own step.
    Update(*doc, P::ipColor, 1, Ty(B::iyBorder), 1, {{"i64", 0xFF112233u}});
    // Cleared after the first edit, so that Modified below can only come from the edit under test.
    doc->SetModified(false);
    // Taken between the two edits. If the second had merged into the first, or had recorded no
    // step, the undo would go back past this state and the comparison would fail.
    const auto before = Records(*doc);
    Update(*doc, c.prop, c.kind, c.group, c.pos, c.value);
    const auto after = Records(*doc);
    EXPECT_TRUE(after != before) << ItemTypeName(c.type) << " " << c.group;
    EXPECT_TRUE(doc->Modified()) << ItemTypeName(c.type) << " " << c.group;
    doc->Undo();
    EXPECT_TRUE(Records(*doc) == before) << ItemTypeName(c.type) << " " << c.group;
    doc->Redo();
    // The edit is left in force, so later cases on the same item start from a document that
    // already holds the earlier ones. Each case takes its own reference state, so this does no
    // harm.
    EXPECT_TRUE(Records(*doc) == after) << ItemTypeName(c.type) << " " << c.group;
  }
}

// The back colour's setter records its own steps, and a second change of the same colour would
// merge into the step on top of the stack: an inspector edit stays one step of its own wherever
// the item last edited stands in the selection.
TEST_F(InspectorApplyCases, BackColourEditsInARowStayStepsOfTheirOwn) {
  TPNDBaseItem& rect = Item(TQZLItemType::itRectangle);
  TPNDBaseItem& other = *TPNDFactory::AddBaseRectangle(*doc, 10000, 10000, 5000, 5000);
  struct Case {
    const char* name;
    std::vector<TPNDBaseItem*> selection;
    P prop;
    int32_t group;
    json value;
  };
  // The alphas differ from one another and from the 10 set before each case, so that every edit
  // really changes something. The names tell where the rectangle, the item edited last, stands in
  // the selection.
  const Case cases[] = {
      {"alpha, alone", {&rect}, P::ipAlpha, Ty(B::iyBack), {{"int", 20}}},
      {"alpha, first of two", {&rect, &other}, P::ipAlpha, Ty(B::iyBack), {{"int", 30}}},
      {"alpha, second of two", {&other, &rect}, P::ipAlpha, Ty(B::iyBack), {{"int", 40}}},
      {"frame alpha, alone", {&rect}, P::ipAlpha, Ty(B::iyFrame), {{"int", 50}}},
      {"frame colour, second of two", {&other, &rect}, P::ipColor, Ty(B::iyFrame), {{"i64", 0x600000FFu}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectOnly(*doc, {&rect});
    // Puts a back colour step of the rectangle on top of the undo stack, the step that the edit
    // under test could wrongly merge into.
    Update(*doc, P::ipAlpha, 1, Ty(B::iyBack), 1, {{"int", 10}});
    SelectOnly(*doc, c.selection);
    const auto before = Records(*doc);
    Update(*doc, c.prop, 1, c.group, 1, c.value);
    const auto after = Records(*doc);
    // Without a change, the undo and redo checks below would say nothing about the edit, so the
    // case ends here.
    ASSERT_TRUE(after != before);
    doc->Undo();
    // A merged step would take the alpha of 10 back as well and end before this state.
    EXPECT_TRUE(Records(*doc) == before);
    doc->Redo();
    EXPECT_TRUE(Records(*doc) == after);
  }
}

// Refusals come before the bracket: no command, no notice, no change, Modified as it was.
TEST_F(InspectorApplyCases, BadInputIsRefusedBeforeAnythingChanges) {
  TPNDBaseItem& text = Item(TQZLItemType::itText);
  TPNDBaseItem& dim = Item(TQZLItemType::itDim);
  struct Case {
    const char* name;
    P prop;
    int32_t kind, group, pos;
    json value;
    // EXPECT_THROW needs the exception type at compile time, so a case cannot carry the type as
    // data. It carries one of the three checkers below, which run the edit they are given.
    std::function<void(const std::function<void()>&)> expect;
  };
  const auto convert = [](const std::function<void()>& f) { EXPECT_THROW(f(), EConvertError); };
  const auto range = [](const std::function<void()>& f) { EXPECT_THROW(f(), ERangeError); };
  const auto outside = [](const std::function<void()>& f) { EXPECT_THROW(f(), EArgumentOutOfRangeException); };
  // The numbers sit just past a limit: 1e39 exceeds a float's 3.4e38, 4294967296 is 2^32, and
  // 18446744073709551615 fits only an unsigned 64-bit number. 0x104 would pass as 4 if cut to a
  // byte. "a\xC3" ends in a lead byte with nothing after it.
  const Case cases[] = {
      {"not an object", P::ipFloat, 1, Ty(B::iyFont), 1, json::array({1}), convert},
      {"ext as text", P::ipFloat, 1, Ty(B::iyFont), 1, {{"ext", "3"}}, convert},
      {"ext beyond Single", P::ipFloat, 1, Ty(B::iyFont), 1, {{"ext", 1e39}}, convert},
      {"int beyond 32 bits", P::ipList, 1, Ty(B::iyLayer), 1, {{"int", 4294967296LL}}, convert},
      {"i64 beyond 64 bits", P::ipColor, 1, Ty(B::iyBorder), 1, {{"i64", 18446744073709551615ULL}}, convert},
      {"bol as number", P::ipBool, 1, Ty(B::iyFont), 4, {{"bol", 1}}, convert},
      {"txt as number", P::ipText, 1, Ty(B::iyID), 1, {{"txt", 5}}, convert},
      {"txt not UTF-8", P::ipText, 1, Ty(B::iyID), 1, {{"txt", std::string("a\xC3")}}, convert},
      {"enumeration byte", P::ipList, 1, Ty(B::iyAngle), 1, {{"int", 0x104}}, range},
      {"layer below -1", P::ipList, 1, Ty(B::iyLayer), 1, {{"int", -2}}, outside},
      {"dimension style", P::ipList, 2, Ty(T::iyDimStyle), 1, {{"int", 5}}, outside},
      {"dimension style -1", P::ipList, 2, Ty(T::iyDimStyle), 1, {{"int", -1}}, outside},
  };
  for (const Case& c : cases) {
    // The cases of kind 2 are dimension style rows and need the dimension; those of kind 1 are
    // base rows and go to the text.
    SelectOnly(*doc, {c.kind == 2 ? &dim : &text});
    doc->SetModified(false);
    inspector.got.clear();
    const auto before = Records(*doc);
    const bool undoEmpty = doc->IsUndoEmpty();
    SCOPED_TRACE(c.name);
    c.expect([&] { Update(*doc, c.prop, c.kind, c.group, c.pos, c.value); });
    EXPECT_TRUE(Records(*doc) == before);
    EXPECT_EQ(doc->IsUndoEmpty(), undoEmpty);
    EXPECT_FALSE(doc->Modified());
    // No notice may go out at all, in contrast to an edit on an empty selection, which still sends
    // one.
    EXPECT_TRUE(inspector.got.empty());
    EXPECT_FALSE(doc->Update());
  }
}

// Repeats a whole string because the characters used are several bytes long in UTF-8, which the
// fill constructor of std::string cannot repeat.
std::string Times(const std::string& aUnit, size_t aCount) {
  std::string s;
  for (size_t i = 0; i < aCount; ++i) s += aUnit;
  return s;
}

// A code its encoder refuses is not taken: the edit changes nothing, records nothing and says
// which kind refuses which value, and how much of it the kind holds. The longest value that fits
// is taken and encoded.
TEST_F(InspectorApplyCases, CodesTheirEncoderRefusesAreNotTaken) {
  // The messages group their digits, as in "1,554", so the expected texts hold only under fixed
  // format settings. The user's settings are put back after the loop, which uses no assertion that
  // would leave the test early.
  const TFormatSettings userSettings = UserFormatSettings();
  SetUserFormatSettings(TFormatSettings::Invariant());
  // A long value is shown cut to 40 characters, counted as characters and not as bytes: these 40
  // take up 120 bytes.
  const std::string shown = Times("价", 40) + "...";
  // "价" takes three bytes in UTF-8, so 519 of them make 1,557 and the QR code's 1000 make 3,000.
  // "é" is one byte in Windows-1252, so 1557 of them are 1,557 bytes. The Data Matrix limit
  // depends on the form: 1,554 bytes for the UTF-8 text and 1,556 for the Windows-1252 one.
  struct Case {
    const char* name;
    TQZLItemType type;
    int32_t pos;
    std::string code;
    std::string message;
  } cases[] = {
      {"Data Matrix, 519 characters of UTF-8", TQZLItemType::itDataMatrix, 11, Times("价", 519),
       "Data Matrix cannot encode \"" + shown + "\": it holds at most 1,554 bytes here; this value has 1,557"},
      {"Data Matrix, 600 characters of UTF-8", TQZLItemType::itDataMatrix, 11, Times("价", 600),
       "Data Matrix cannot encode \"" + shown + "\": it holds at most 1,554 bytes here; this value has 1,800"},
      {"Data Matrix, 1557 bytes of Windows-1252", TQZLItemType::itDataMatrix, 11, Times("é", 1557),
       "Data Matrix cannot encode \"" + Times("é", 40) + "...\": it holds at most 1,556 bytes here; this value has 1,557"},
      {"QR code", TQZLItemType::itQRCode, 12, Times("价", 1000),
       "QR Code cannot encode \"" + shown + "\": it holds at most 2,949 bytes here; this value has 3,000"},
      {"PDF417", TQZLItemType::itPDF417, 10, std::string(3000, '\x01'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& code = static_cast<TPNDBase2DCode&>(Item(c.type));
    SelectOnly(*doc, {&code});
    doc->SetModified(false);
    inspector.got.clear();
    const auto before = Records(*doc);
    const std::string text = code.CodeText();
    const bool undoEmpty = doc->IsUndoEmpty();
    const std::string message = test::MessageOf([&] { Update(*doc, P::ipMemo, 2, Ty(T::iyBarcode), c.pos, {{"txt", c.code}}); });
    // A case without a full message only has to name the kind and say that it cannot encode the
    // value, which leaves the limit and the count unchecked.
    if (c.message.empty())
      EXPECT_NE(message.find(std::string(code.SymbologyName()) + " cannot encode"), std::string::npos) << message;
    else
      EXPECT_EQ(message, c.message);
    EXPECT_EQ(code.CodeText(), text);
    // The item must not count as refused, because the bad code did not reach it and the earlier
    // one still stands.
    EXPECT_FALSE(code.CodeRefused());
    EXPECT_TRUE(Records(*doc) == before);
    EXPECT_EQ(doc->IsUndoEmpty(), undoEmpty);
    EXPECT_FALSE(doc->Modified());
    EXPECT_TRUE(inspector.got.empty());
  }
  SetUserFormatSettings(userSettings);

  auto& dm = static_cast<TPNDBaseDataMatrix&>(Item(TQZLItemType::itDataMatrix));
  SelectOnly(*doc, {&dm});
  // The exact limit: 518 × 3 = 1,554 bytes, one character less than the first refused case.
  const std::string fits = Times("价", 518);
  EXPECT_EQ(Update(*doc, P::ipMemo, 2, Ty(T::iyBarcode), 11, {{"txt", fits}})["txt"], fits);
  EXPECT_EQ(dm.CodeText(), fits);
  EXPECT_FALSE(dm.CodeRefused());
  // 144 columns is the largest square Data Matrix, so the text is really encoded at full size and
  // not merely stored.
  EXPECT_EQ(dm.Cols(), 144);
  // The edits before this one in the test were all refused and recorded nothing, so the step found
  // here belongs to the accepted code.
  EXPECT_FALSE(doc->IsUndoEmpty());
}

TEST_F(InspectorApplyCases, OneUndoRevertsEverySelectedItem) {
  TPNDBaseItem& text = Item(TQZLItemType::itText);
  TPNDBaseItem& para = Item(TQZLItemType::itPara);
  TPNDBaseItem& flow = Item(TQZLItemType::itFlow);
  SelectOnly(*doc, {&text, &para, &flow});
  const auto before = Records(*doc);
  const json a = Update(*doc, P::ipFloat, 1, Ty(B::iyFont), 1, {{"ext", 3.2}});
  // The height is stored as a float, and 3.2f widened to double is not exactly 3.2. The answer is
  // therefore compared with the widened stored value and not with the literal.
  EXPECT_EQ(a["ext"], static_cast<double>(dynamic_cast<IQZLFont&>(flow).GetFontHeight()));
  EXPECT_FLOAT_EQ(dynamic_cast<IQZLFont&>(text).GetFontHeight(), 3.2f);
  doc->Undo();
  // The three items are of different classes, yet one Undo has to restore them together; a step
  // per item would leave two of them changed.
  EXPECT_TRUE(Records(*doc) == before);
}

}  // namespace
}  // namespace pnd
