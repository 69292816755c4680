/*
 * Checks how a document is created, which operations its base class refuses, what Clear and New
 * leave behind, and how mode, unit, folder, assignment and symbol settings behave. Each test
 * builds its own document, nearly always a TTestLabel, since the base class can't be created
 * itself, so no state passes between tests. Where notifications matter, a TRecordingObserver is
 * attached and its list emptied just before the call under test, and the kinds it then holds are
 * compared in order. The Clear tests run one table of options against the same filled document,
 * followed by separate tests for details the table can't show.
 */
#include "document/base_label.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/counter.h"
#include "document/data.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using test::AddItem;
using test::TRecordingObserver;
using test::TTestItem;
using test::TTestLabel;

// The expected notification lists are vectors of bytes, as returned by Kinds(), so the change
// kinds are turned into their byte codes once here.
constexpr uint8_t k3 = ChangeCode(TQZChangeKind::ckMeasure);
constexpr uint8_t k5 = ChangeCode(TQZChangeKind::ckUnits);
constexpr uint8_t k8 = ChangeCode(TQZChangeKind::ckSelection);
constexpr uint8_t k10 = ChangeCode(TQZChangeKind::ckSelectionCleared);

// FAIL() returns from the test when nothing is thrown. An exception of another type passes this
// handler and is reported by the framework as a failure.
TEST(DocumentCreation, BaseClassIsRefusedWithItsMessage) {
  try {
    TPNDBaseLabel::Create<TPNDBaseLabel>();
    FAIL() << "the base class was created";
  } catch (const EPondari& e) {
    EXPECT_STREQ(e.what(), "Can not create TPNDBaseLabel, use a descendant type.");
  }
}

TEST(DocumentCreation, DescendantStartsWithOneLayerOneStyleAndTheDefaults) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  // The counts are asserted, not just expected, so that a document without a layer or style ends
  // the test before index 0 is read.
  ASSERT_EQ(doc->LayersCount(), 1);
  EXPECT_EQ(doc->LayerAt(0).Name(), "Default");
  EXPECT_EQ(doc->LayerAt(0).Color(), 0xFF000000u);
  EXPECT_EQ(doc->LayerAt(0).BackColor(), 0xFFFFFFFFu);
  ASSERT_EQ(doc->DimStylesCount(), 1);
  EXPECT_EQ(doc->DimStyleAt(0).Name(), "Default");
  EXPECT_EQ(doc->DimStyleAt(0).ID(), 1);
  EXPECT_EQ(doc->DimStyleAt(0).DimColor(), 0xFF808080u);
  EXPECT_EQ(doc->ActiveLayerIndex(), 0);
  EXPECT_EQ(doc->ActiveDimStyleIndex(), 0);
  EXPECT_EQ(doc->Options(), (TPondariOptions{TPondariOption::loUniqueID, TPondariOption::loUndoRedo}));
  EXPECT_TRUE(doc->States().Empty());
  EXPECT_EQ(doc->EditorMode(), TQZLEditorMode::emLabelling);
  EXPECT_EQ(doc->Units(), TQZLUnits::unMM);
  EXPECT_TRUE(doc->Editable());
  EXPECT_FALSE(doc->Update());
  EXPECT_FALSE(doc->Modified());
  EXPECT_FALSE(doc->LayerZOrder());
  EXPECT_EQ(doc->ReadedVersion(), 0);
  EXPECT_EQ(doc->IdxLayerBack(), -1);
  EXPECT_EQ(doc->Measure().LabelName(), "My label");
  EXPECT_EQ(doc->Measure().BaseWidth(), 60000);
  EXPECT_EQ(doc->Measure().BaseHeight(), 35000);
  // The next id starts at 1, so the first item added gets InID 1, as the NewLine test below shows.
  EXPECT_EQ(doc->NextInID(), 1);
  EXPECT_TRUE(doc->UndoGroupAdvancing());
}

TEST(DocumentAbstractOperations, UnsuppliedOperationsRaiseTheAbstractError) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  // Calling through the base reference takes the declarations and any default arguments from
  // TPNDBaseLabel, while virtual dispatch still selects the body that TTestLabel ends up with.
  TPNDBaseLabel& d = *doc;
  // Each row pairs a name for the failure trace with a lambda that captures the document by
  // reference. The table must therefore not outlive doc. A new operation without a base body needs
  // a row here.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"NewText", [&] { d.NewText(0, 0); }},
      {"NewParagraph", [&] { d.NewParagraph(0, 0, 1, 1); }},
      {"NewRichText", [&] { d.NewRichText(0, 0, 1, 1); }},
      {"NewPoint", [&] { d.NewPoint(0, 0); }},
      {"NewLine", [&] { d.NewLine(0, 0, 1, 1); }},
      {"NewArrowLine", [&] { d.NewArrowLine(0, 0, 1, 1); }},
      {"NewPolyLine", [&] { d.NewPolyLine({0, 0, 1, 1}); }},
      {"NewBezier", [&] { d.NewBezier({0, 0, 1, 1}); }},
      {"NewArc", [&] { d.NewArc(0, 0, 5, 0, 1); }},
      {"NewArc3P", [&] { d.NewArc3P(0, 0, 1, 1, 2, 0); }},
      {"NewRectangle", [&] { d.NewRectangle(0, 0, 1, 1); }},
      {"NewPackage", [&] { d.NewPackage(0, 0, 1, 1); }},
      {"NewPolygon", [&] { d.NewPolygon({0, 0, 1, 1, 2, 0}); }},
      {"NewCircle", [&] { d.NewCircle(0, 0, 5); }},
      {"NewCircle2P", [&] { d.NewCircle2P(0, 0, 1, 1); }},
      {"NewCircle3P", [&] { d.NewCircle3P(0, 0, 1, 1, 2, 0); }},
      {"NewSector", [&] { d.NewSector(0, 0, 5, 0, 90); }},
      {"NewSector2P", [&] { d.NewSector2P(0, 0, 1, 1, 0, 90); }},
      {"NewSector3P", [&] { d.NewSector3P(0, 0, 1, 1, 2, 0, 0, 90); }},
      {"NewLevel", [&] { d.NewLevel(0, 0, 5); }},
      {"NewEllipse", [&] { d.NewEllipse(0, 0, 5, 3); }},
      {"NewBarcode", [&] { d.NewBarcode(0, 0, "123", TQZLBarType{}); }},
      {"NewPDF417", [&] { d.NewPDF417(0, 0, "123"); }},
      {"NewDataMatrix", [&] { d.NewDataMatrix(0, 0, "123"); }},
      {"NewQRCode", [&] { d.NewQRCode(0, 0, "123"); }},
      {"NewImage", [&] { d.NewImage(0, 0, 1, 1, "a.png", false); }},
      {"NewFlow", [&] { d.NewFlow(0, 0, 1, 1, TQZLFlowType{}); }},
      {"NewLink", [&] { d.NewLink(1, 2, 0, 0, TQZLinkType::ltDirLine); }},
      {"NewPolyLink", [&] { d.NewPolyLink(1, 2, 0, 0, TQZLinkType::ltDirLine, {0, 0}); }},
      {"NewTable", [&] { d.NewTable(0, 0, 1, 1); }},
      {"NewPolyText", [&] { d.NewPolyText(0, 0); }},
      {"NewRank", [&] { d.NewRank(0, 0, 1, 1); }},
      {"NewNutriScore", [&] { d.NewNutriScore(0, 0, 1, 1); }},
      {"NewSymbol", [&] { d.NewSymbol(0, 0); }},
      {"NewDim", [&] { d.NewDim(0, 0, 1, 0, 0, 1); }},
      {"NewDimAngle", [&] { d.NewDimAngle(0, 0, 1, 0, 0, 0, 0, 1, 1, 1); }},
      {"NewDimRadial1", [&] { d.NewDimRadial1(0, 0, 5, 0); }},
      {"NewDimRadial2", [&] { d.NewDimRadial2(0, 0, 5, 0); }},
      {"NewDimDiameter1", [&] { d.NewDimDiameter1(0, 0, 5, 0); }},
      {"NewDimDiameter2", [&] { d.NewDimDiameter2(0, 0, 5, 0); }},
      {"AskListValues", [&] { d.AskListValues(); }},
      {"AskQuestions", [&] { d.AskQuestions(); }},
      {"SelectPrinter", [&] { d.SelectPrinter(); }},
      {"CreateElementFromStream", [&] { d.CreateElementFromStream({0, 0, 0, 0}); }},
      {"PasteSelection", [&] { d.PasteSelection(); }},
      {"Print", [&] { d.Print(); }},
      {"ExportDoc", [&] { d.ExportDoc(TQZLExport{}, "x.pdf", 1, 1, 80, false, false, false); }},
      {"LoadFromFile", [&] { d.LoadFromFile("x.json"); }},
      {"SaveToFile", [&] { d.SaveToFile("x.json", TQZLExt{}); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    // The try block sits inside the loop and ADD_FAILURE does not return, so one operation that
    // fails to raise the error does not hide the rows after it.
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const EAbstractError& e) {
      EXPECT_STREQ(e.what(), "Abstract Error");
    }
  }
  // A refused operation must not leave a half-made item in the document.
  EXPECT_EQ(d.ItemsCount(), 0);
  // The planning operation has a body in the document.
  EXPECT_NO_THROW(d.CheckPrintData());
}

// ComposeImage is kept out of the table above because it raises another exception type with its
// own message.
TEST(DocumentAbstractOperations, ComposeImageIsNotSupported) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  try {
    doc->ComposeImage("40.4", "-3.7", 12, 800, 600);
    FAIL() << "no error";
  } catch (const ENotSupportedException& e) {
    EXPECT_STREQ(e.what(), "Map composition is not implemented by this Pondari class");
  }
}

TEST(DocumentAbstractOperations, ADescendantSuppliesAnOperation) {
  // Overriding one virtual method is enough to supply an operation. The override hands out the
  // address of the item that AddItem put into the document, so the caller gets a pointer it does
  // not delete.
  struct TLineLabel : TTestLabel {
    TPNDBaseItem* NewLine(int64_t, int64_t, int64_t, int64_t) override {
      return &AddItem(*this, TQZLItemType::itLine);
    }
  };
  auto doc = TPNDBaseLabel::Create<TLineLabel>();
  TPNDBaseItem* line = doc->NewLine(0, 0, 1000, 1000);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->ItemType(), TQZLItemType::itLine);
  EXPECT_EQ(line->InID(), 1);
  EXPECT_EQ(doc->ItemsCount(), 1);
  EXPECT_TRUE(doc->Modified());
}

// ---- Clear, one row per option ----

struct ClearExpect {
  // Rows are filled by position, so a field that is added or moved here shifts the meaning of
  // every row in the table below.
  const char* name;
  TQZLClearOpts options;
  // Counts expected after Clear. The test starts with 3 layers, 2 styles, 2 items, 1 preview item,
  // 1 symbol, 2 counters, 1 value list and 1 question, so a number equal to its start value means
  // that part was left alone.
  int layers, styles, items, preview, symbols, counters, valLists, questions;
  // idReset expects the next item id to be 1 again. undoEvent expects the undo event to have
  // arrived with both of its flags true.
  bool undoEmpty, selectionEmpty, idReset, undoEvent;
  std::vector<uint8_t> changes;  // with aPaint
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ClearExpect. A failing row is then reported by its name.
void PrintTo(const ClearExpect& e, std::ostream* os) { *os << e.name; }

class DocumentClear : public ::testing::TestWithParam<ClearExpect> {};

// Fills every list the document has a column for, calls Clear with the row's options and compares
// what is left. The setup must give each list at least one entry beyond what the option keeps, or
// a Clear that does nothing would pass.
TEST_P(DocumentClear, LeavesExactlyWhatTheOptionSays) {
  const ClearExpect& e = GetParam();
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDLayer::Create(*doc, "Two", 0xFF112233, 0xFFFFFFFF);
  TPNDLayer::Create(*doc, "Three", 0xFF445566, 0xFFFFFFFF);
  TPNDDimStyle::Create(*doc, "Second", 0xFF000000, 0xFF000000, true, true);
  TTestItem& a = AddItem(*doc);
  AddItem(*doc);
  // The true argument places this item among the preview items: it is counted by PreviewCount and
  // not by ItemsCount, which stays at 2.
  TPNDBaseItem::Create<TTestItem>(*doc, true);
  doc->AddToSelection(&a, false);
  std::unique_ptr<TPNDBaseLibSymbol> sym = std::make_unique<TPNDBaseLibSymbol>("{guid}");
  // AddSymbol takes the pointer by reference and may empty it, so sym must not be used after this
  // call.
  doc->AddSymbol(sym, true);
  TPNDCounter::Create(*doc);
  TPNDCounter::Create(*doc);
  // Both stacks get an entry before the handler is set, so an event seen later can only come from
  // the steps after it.
  doc->PushUndo();
  doc->PushRedo();
  doc->Data().AddListVal("Sizes");
  doc->Data().AddAskVal("Batch");
  bool undoEvent = false;
  doc->OnUndoRedoEvent = [&](TObject*, bool u, bool r) { undoEvent = u && r; };
  TRecordingObserver editor(kObserverEditor);
  doc->Attach(&editor);
  // Drops whatever was recorded up to now, so that the list compared below holds the changes of
  // Clear alone.
  editor.got.clear();
  // Without a modified document to begin with, the check for an unmodified one after Clear would
  // prove nothing.
  ASSERT_TRUE(doc->Modified());
  // The second style must be the active one, so that freeing it forces Clear to bring the active
  // index back into range.
  ASSERT_EQ(doc->ActiveDimStyleIndex(), 1);

  doc->Clear(e.options, true);

  EXPECT_EQ(doc->LayersCount(), e.layers);
  EXPECT_EQ(doc->DimStylesCount(), e.styles);
  EXPECT_EQ(doc->ItemsCount(), e.items);
  EXPECT_EQ(doc->PreviewCount(), e.preview);
  EXPECT_EQ(doc->SymbolCount(), e.symbols);
  EXPECT_EQ(doc->CurrentLibSym() == nullptr, e.symbols == 0);
  EXPECT_EQ(doc->CounterCount(), e.counters);
  // Value lists and questions survive cleAll. In the table they drop to 0 just for cleValList and
  // cleAskList, which have to be asked for by name.
  EXPECT_EQ(doc->Data().NumListVal(), e.valLists);
  EXPECT_EQ(doc->Data().NumQuestions(), e.questions);
  // The two stacks are judged together: true needs both empty, while false is already met when one
  // of them still holds an entry.
  EXPECT_EQ(doc->IsUndoEmpty() && doc->IsRedoEmpty(), e.undoEmpty);
  EXPECT_EQ(doc->SelectionCount() == 0, e.selectionEmpty);
  if (e.items > 0) {  // otherwise the item is gone
    // Clearing the selection must also reset the state kept in the item itself, not just empty the
    // document's list.
    EXPECT_EQ(a.State() == TQZLItemState::isNormal, e.selectionEmpty);
  }
  EXPECT_EQ(doc->NextInID() == 1, e.idReset);
  EXPECT_EQ(undoEvent, e.undoEvent);
  EXPECT_FALSE(doc->Modified());
  // The order counts: rows that empty the selection expect k10 before k8. The other rows expect no
  // change at all, even though aPaint is true.
  EXPECT_EQ(editor.Kinds(), e.changes);
  if (e.layers > 0) {
    // Freeing the base layer moves the next one up to index 0, so "Two" is found there. With no
    // layers left there is nothing to read, hence the guard.
    EXPECT_EQ(doc->LayerAt(0).Name(), e.options.Contains(TQZLClear::cleBaseLayer) ? "Two" : "Default");
  }
  // An active index must point into the list that remains, and max(1, n) still permits index 0
  // when the list is empty. In the DimStyles row the active index was 1 and one style is left, so
  // it has to fall below 1.
  EXPECT_LT(doc->ActiveLayerIndex(), std::max(1, e.layers));
  EXPECT_LT(doc->ActiveDimStyleIndex(), std::max(1, e.styles));
}

using C = TQZLClear;
// Columns: layers, styles, items, preview, symbols, counters, value lists, questions; undo
// empty, selection empty, next id reset, undo event; changes sent with aPaint.
INSTANTIATE_TEST_SUITE_P(
    EachOption, DocumentClear,
    ::testing::Values(
        ClearExpect{"All", {C::cleAll}, 1, 1, 0, 0, 0, 0, 1, 1, true, true, true, true, {k10, k8}},
        ClearExpect{"Items", {C::cleItems}, 3, 2, 0, 1, 1, 2, 1, 1, false, true, true, false, {k10, k8}},
        ClearExpect{"Selection", {C::cleSelection}, 3, 2, 2, 1, 1, 2, 1, 1, false, true, false, false, {k10, k8}},
        ClearExpect{"Layers", {C::cleLayers}, 1, 2, 2, 1, 1, 2, 1, 1, false, false, false, false, {}},
        ClearExpect{"BaseLayer", {C::cleBaseLayer}, 2, 2, 2, 1, 1, 2, 1, 1, false, false, false, false, {}},
        ClearExpect{"LayersAndBase", {C::cleLayers, C::cleBaseLayer}, 0, 2, 2, 1, 1, 2, 1, 1, false, false, false,
                    false, {}},
        ClearExpect{"Counters", {C::cleCounters}, 3, 2, 2, 1, 1, 0, 1, 1, false, false, false, false, {}},
        ClearExpect{"Symbols", {C::cleSymbols}, 3, 2, 2, 1, 0, 2, 1, 1, false, false, false, false, {}},
        ClearExpect{"AskList", {C::cleAskList}, 3, 2, 2, 1, 1, 2, 1, 0, false, false, false, false, {}},
        ClearExpect{"ValList", {C::cleValList}, 3, 2, 2, 1, 1, 2, 0, 1, false, false, false, false, {}},
        ClearExpect{"UndoRedo", {C::cleUndoRedo}, 3, 2, 2, 1, 1, 2, 1, 1, true, false, false, true, {}},
        ClearExpect{"Preview", {C::clePreview}, 3, 2, 2, 0, 1, 2, 1, 1, false, false, false, false, {}},
        ClearExpect{"DimStyles", {C::cleDimStyles}, 3, 1, 2, 1, 1, 2, 1, 1, false, false, false, false, {}},
        ClearExpect{"BaseStyle", {C::cleBaseStyle}, 3, 1, 2, 1, 1, 2, 1, 1, false, false, false, false, {}},
        ClearExpect{"AllWithBases", {C::cleAll, C::cleBaseLayer, C::cleBaseStyle}, 0, 0, 0, 0, 0, 0, 1, 1, true,
                    true, true, true, {k10, k8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentClearDetails, AllKeepsTheFirstLayerAndStyleWithTheirSettingsAndForgetsTheSource) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDLayer::Create(*doc, "Two", 0xFF112233, 0xFFFFFFFF);
  TPNDLayer& base = doc->LayerAt(0);
  base.SetOptions({TQZLayerOp::lopVisible});
  TRecordingObserver editor(kObserverEditor);
  doc->Attach(&editor);
  editor.got.clear();

  doc->Clear({TQZLClear::cleAll}, false);
  ASSERT_EQ(doc->LayersCount(), 1);
  // Comparing addresses shows that the first layer is the same object as before, not a new default
  // layer. The option set above would be lost with a new one.
  EXPECT_EQ(&doc->LayerAt(0), &base);
  EXPECT_EQ(base.Options(), TQZLayerOpts{TQZLayerOp::lopVisible});
  EXPECT_EQ(doc->DimStyleAt(0).ID(), 1);
  EXPECT_FALSE(doc->Data().LinkData());
  EXPECT_TRUE(doc->Data().Json().empty());
  EXPECT_TRUE(doc->Data().CsvFileName().empty());
  // Without aPaint only the selection's change 10 is sent.
  EXPECT_EQ(editor.Kinds(), (std::vector<uint8_t>{k10}));
}

// The item points at a layer that Clear frees, so Clear has to redirect that pointer. After the
// first call the variable two refers to a freed layer and must not be read.
TEST(DocumentClearDetails, ItemsOnAFreedLayerMoveToTheFirstLayerLeft) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDLayer& two = TPNDLayer::Create(*doc, "Two", 0xFF112233, 0xFFFFFFFF);
  TTestItem& onTwo = AddItem(*doc);
  onTwo.SetLayer(&two);

  doc->Clear({TQZLClear::cleLayers}, false);
  EXPECT_EQ(onTwo.Layer(), &doc->LayerAt(0));
  EXPECT_TRUE(onTwo.HasOption(TQZLayerOp::lopVisible));

  // Without any layer an item holds no layer options, and its change reports are still safe.
  doc->Clear({TQZLClear::cleBaseLayer}, false);
  // With the last layer gone the item's pointer becomes null instead of dangling, and an option
  // query answers false.
  EXPECT_EQ(onTwo.Layer(), nullptr);
  EXPECT_FALSE(onTwo.HasOption(TQZLayerOp::lopVisible));
  onTwo.NotifyRecalc();
  EXPECT_EQ(onTwo.recalcs, (std::vector<uint16_t>{2}));
}

TEST(DocumentClearDetails, NewClearsAndResetsTheMeasure) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  AddItem(*doc);
  // The mode is set first because the default label name depends on it: New restores "My drawing"
  // here, where a labelling document would get "My label".
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->Measure().SetDrawScale(50);
  doc->Measure().Author = "Someone";
  doc->New();
  EXPECT_EQ(doc->ItemsCount(), 0);
  EXPECT_EQ(doc->Measure().DrawScale(), 1);
  EXPECT_TRUE(doc->Measure().Author.empty());
  EXPECT_EQ(doc->Measure().LabelName(), "My drawing");
}

// ---- Editor mode and units ----

TEST(DocumentProperties, UnitsAllowedDependOnTheEditorMode) {
  // A unit the mode does not allow is replaced by millimetres. For example, unM asked in
  // emFlowChart is stored as unMM, while unCM is kept.
  struct Row {
    TQZLEditorMode mode;
    TQZLUnits asked, stored;
  };
  const Row rows[] = {
      {TQZLEditorMode::emLabelling, TQZLUnits::unDM, TQZLUnits::unMM},
      {TQZLEditorMode::emLabelling, TQZLUnits::unYd, TQZLUnits::unMM},
      {TQZLEditorMode::emLabelling, TQZLUnits::unINCH, TQZLUnits::unINCH},
      {TQZLEditorMode::emFlowChart, TQZLUnits::unM, TQZLUnits::unMM},
      {TQZLEditorMode::emFlowChart, TQZLUnits::unCM, TQZLUnits::unCM},
      {TQZLEditorMode::emDrawing, TQZLUnits::unDM, TQZLUnits::unDM},
      {TQZLEditorMode::emInteractive, TQZLUnits::unFt, TQZLUnits::unFt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Ord(r.asked));
    // A fresh document for each row keeps the mode and unit of the previous row from influencing
    // the result.
    auto doc = TPNDBaseLabel::Create<TTestLabel>();
    doc->SetEditorMode(r.mode);
    TRecordingObserver editor(kObserverEditor);
    doc->Attach(&editor);
    editor.got.clear();
    doc->SetUnits(r.asked);
    EXPECT_EQ(doc->Units(), r.stored);
    // Exactly one change is sent even when the unit is replaced. The first row ends at unMM, the
    // unit a new document starts with, and still notifies. The assertion also protects the access
    // to got[0] below.
    ASSERT_EQ(editor.Kinds(), (std::vector<uint8_t>{k5}));
    // The change carries the unit that was stored, not the one that was asked for.
    EXPECT_EQ(editor.got[0].second.fInt1, Ord(r.stored));
  }
}

TEST(DocumentProperties, SwitchingToLabellingResetsScaleAndNamesTheLabel) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  EXPECT_EQ(doc->Measure().LabelName(), "My drawing");
  EXPECT_TRUE(doc->Measure().ContinousPaper());
  // The scale is changed before the observer is attached, so only the effects of the mode switch
  // are recorded.
  doc->Measure().SetDrawScale(100);
  TRecordingObserver editor(kObserverEditor);
  doc->Attach(&editor);
  editor.got.clear();

  doc->SetEditorMode(TQZLEditorMode::emLabelling);
  EXPECT_EQ(doc->Measure().DrawScale(), 1);
  EXPECT_EQ(doc->Measure().LabelName(), "My label");
  // The measure's change comes before the one for the units, and an observer sees them in that
  // order.
  EXPECT_EQ(editor.Kinds(), (std::vector<uint8_t>{k3, k5}));
  // The double negative expects a labelling document to be editable; the interactive mode below is
  // the contrast.
  EXPECT_FALSE(doc->Editable() == false);
  doc->SetEditorMode(TQZLEditorMode::emInteractive);
  EXPECT_FALSE(doc->Editable());
}

// Both values lie outside their enumerations. The range check must come before the assignment,
// because the unit and mode are expected to keep their initial values after the exceptions.
TEST(DocumentProperties, UnknownUnitsAndModesAreRefused) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  EXPECT_THROW(doc->SetUnits(static_cast<TQZLUnits>(7)), ERangeError);
  EXPECT_THROW(doc->SetEditorMode(static_cast<TQZLEditorMode>(4)), ERangeError);
  EXPECT_EQ(doc->Units(), TQZLUnits::unMM);
  EXPECT_EQ(doc->EditorMode(), TQZLEditorMode::emLabelling);
}

TEST(DocumentProperties, ImageFolderIsMadeAbsolute) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  doc->ImageFolder = "/srv/images";
  EXPECT_EQ(doc->GetAbsoluteImagePath(), "/srv/images");
  doc->ImageFolder = "img";
  const std::string path = doc->GetAbsoluteImagePath();
  // The folder put in front of a relative name depends on the environment, so just the leading
  // slash and the last four characters, "/img", are compared.
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(path.substr(path.size() - 4), "/img");
}

TEST(DocumentProperties, UnitsSetWhileLoadingAreStoredAsTheyStand) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TRecordingObserver editor(kObserverEditor);
  doc->Attach(&editor);
  editor.got.clear();
  // Between BeginLoading and Loaded the unit is neither checked against the mode nor reported. In
  // labelling mode unYd would otherwise become unMM, as the table of units above shows, and Loaded
  // does not correct it afterwards.
  doc->BeginLoading();
  doc->SetUnits(TQZLUnits::unYd);
  doc->Loaded();
  EXPECT_EQ(doc->Units(), TQZLUnits::unYd);
  EXPECT_TRUE(editor.got.empty());
}

TEST(DocumentProperties, AssignCopiesSettingsButNoLists) {
  auto source = TPNDBaseLabel::Create<TTestLabel>();
  auto target = TPNDBaseLabel::Create<TTestLabel>();
  source->SetOptions({TPondariOption::loBackImageMap});
  source->ImageFolder = "img";
  source->Measure().Author = "A. Author";
  TPNDLayer::Create(*source, "Two", 0, 0);
  AddItem(*source);

  target->Assign(*source);
  EXPECT_EQ(target->Options(), TPondariOptions{TPondariOption::loBackImageMap});
  EXPECT_EQ(target->ImageFolder, "img");
  EXPECT_EQ(target->Measure().Author, "A. Author");
  // The measure's values are copied but its owner is not: it must go on pointing at the target, or
  // it would refer to a document with a lifetime of its own.
  EXPECT_EQ(&target->Measure().Owner(), target.get());
  // The source has two layers and an item, while the target keeps its own single layer and stays
  // without items.
  EXPECT_EQ(target->LayersCount(), 1);
  EXPECT_EQ(target->ItemsCount(), 0);
}

// Guids are compared without regard to case, so "{AB}" and "{ab}" are one symbol. The second
// argument decides what happens to a duplicate: with false the caller keeps its object, with true
// the document takes it and the count stays at 1.
TEST(DocumentProperties, AddSymbolKeepsOneDefinitionPerGuid) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  auto first = std::make_unique<TPNDBaseLibSymbol>("{AB}");
  doc->AddSymbol(first, true);
  auto same = std::make_unique<TPNDBaseLibSymbol>("{ab}");
  doc->AddSymbol(same, false);
  EXPECT_EQ(doc->SymbolCount(), 1);
  ASSERT_NE(same, nullptr);  // not taken: the caller keeps it
  doc->AddSymbol(same, true);
  EXPECT_EQ(same, nullptr);
  EXPECT_EQ(doc->SymbolCount(), 1);
}

}  // namespace
}  // namespace pnd
