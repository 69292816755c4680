#include "document/measure.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/back_surface.h"
#include "document/base_label.h"
#include "foundation/binary_stream.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using test::TRecordingObserver;
using test::TTestLabel;

constexpr uint8_t k3 = ChangeCode(TQZChangeKind::ckMeasure);

std::unique_ptr<TTestLabel> NewDoc(TQZLEditorMode aMode = TQZLEditorMode::emLabelling,
                                   TQZLUnits aUnits = TQZLUnits::unMM) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  doc->SetEditorMode(aMode);
  doc->SetUnits(aUnits);
  return doc;
}

std::string Block(const TPNDMeasure& m) {
  TBinaryWriter w;
  m.WriteData(w);
  return w.TakeBytes();
}

// Catches the exception and returns its text, so that a test can pin the exact message.
template <class E, class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "<no exception>";
}

TEST(Measure, TaldorSequenceGivesOneChangeForPaperAndLabel) {
  auto doc = NewDoc();
  TRecordingObserver editor(kObserverEditor);
  doc->Attach(&editor);
  editor.got.clear();

  doc->BeginUpdate(true);
  doc->SetEditorMode(TQZLEditorMode::emLabelling);
  doc->SetUnits(TQZLUnits::unMM);
  doc->Measure().SetContinousPaper(true);
  doc->Measure().SetPaperSizeMM(120, 90);
  doc->EndUpdate();

  const TPNDMeasure& m = doc->Measure();
  EXPECT_EQ(m.BasePaperWidth(), 120000);
  EXPECT_EQ(m.BasePaperHeight(), 90000);
  EXPECT_EQ(m.BaseWidth(), 120000);
  EXPECT_EQ(m.BaseHeight(), 90000);
  EXPECT_EQ(editor.Count(k3), 1);
}

TEST(Measure, ContinuousPaperMakesTheLabelTheSheet) {
  auto doc = NewDoc();
  TPNDMeasure& m = doc->Measure();
  m.SetContinousPaper(true);
  EXPECT_EQ(m.BaseMarginLeft(), 0);
  EXPECT_EQ(m.BaseMarginTop(), 0);
  EXPECT_EQ(m.BaseGapRows(), 0);
  EXPECT_EQ(m.BaseGapColumns(), 0);
  EXPECT_EQ(m.Rows(), 1);
  EXPECT_EQ(m.Columns(), 1);
  EXPECT_EQ(m.BaseWidth(), 210000);
  EXPECT_EQ(m.BaseHeight(), 297000);
  EXPECT_TRUE(doc->Modified());

  auto drawing = NewDoc(TQZLEditorMode::emDrawing);
  drawing->Measure().SetContinousPaper(false);
  EXPECT_TRUE(drawing->Measure().ContinousPaper());
}

TEST(Measure, DrawScaleLimitsByEditorMode) {
  auto drawing = NewDoc(TQZLEditorMode::emDrawing);
  TPNDMeasure& m = drawing->Measure();
  const int64_t max = m.MaxDrawScale();
  EXPECT_EQ(max, 31055124703214);
  const std::string expected =
      "Drawing scale must be between 1:1 and 1:31055124703214 for the current paper size";
  for (int64_t bad : {int64_t{0}, int64_t{-5}, max + 1}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(MessageOf<EArgumentOutOfRangeException>([&] { m.SetDrawScale(bad); }), expected);
    EXPECT_EQ(m.DrawScale(), 1);
  }
  m.SetDrawScale(max);
  EXPECT_EQ(m.DrawScale(), max);

  for (TQZLEditorMode mode : {TQZLEditorMode::emLabelling, TQZLEditorMode::emFlowChart}) {
    auto doc = NewDoc(mode);
    doc->Measure().SetDrawScale(500);
    EXPECT_EQ(doc->Measure().DrawScale(), 1);
    doc->Measure().SetDrawScale(0);  // replaced by 1 before the check
    EXPECT_EQ(doc->Measure().DrawScale(), 1);
  }
}

TEST(Measure, SizesThatMakeTheScaleUnrepresentableAreRefused) {
  auto doc = NewDoc(TQZLEditorMode::emDrawing);
  TPNDMeasure& m = doc->Measure();
  m.SetDrawScale(m.MaxDrawScale());
  const std::string before = Block(m);
  const std::string expected =
      "Drawing scale 1:31055124703214 cannot be represented with Int64 base coordinates for this paper size; "
      "maximum is 1:21960409611558";  // INT64_MAX div 420000
  EXPECT_EQ(MessageOf<EInvalidOpException>([&] { m.SetPaperSizeMM(420, 297); }), expected);
  EXPECT_THROW(m.SetPaperWidth(420), EInvalidOpException);
  EXPECT_THROW(m.SetWidth(420), EInvalidOpException);
  EXPECT_THROW(m.SetLabelSizeMM(420, 297), EInvalidOpException);  // the sheet would follow
  EXPECT_THROW(m.SetPaperName("A3"), EInvalidOpException);
  EXPECT_EQ(Block(m), before);
  m.SetPaperSizeMM(200, 297);  // smaller is fine
  EXPECT_EQ(m.BasePaperWidth(), 200000);
}

TEST(Measure, SheetLengthsUseTheirUnitsAndMinimum) {
  auto drawing = NewDoc(TQZLEditorMode::emDrawing);
  drawing->Measure().SetWidth(3);  // millimetres, raised to 5 mm
  EXPECT_EQ(drawing->Measure().BaseWidth(), 5000);
  EXPECT_EQ(drawing->Measure().BasePaperWidth(), 5000);  // the sheet follows in drawing mode

  auto cm = NewDoc(TQZLEditorMode::emLabelling, TQZLUnits::unCM);
  cm->Measure().SetWidth(3);
  EXPECT_EQ(cm->Measure().BaseWidth(), 30000);
  EXPECT_FLOAT_EQ(cm->Measure().Width(), 3.0f);
  EXPECT_EQ(cm->Measure().BasePaperWidth(), 210000);  // labels on a sheet: the paper stays

  // Margins may go 5 mm negative, gaps not below 0; rows and columns at least 1.
  TPNDMeasure& m = cm->Measure();
  m.SetMarginLeft(-2);
  EXPECT_EQ(m.BaseMarginLeft(), -5000);
  m.SetGapRows(-1);
  EXPECT_EQ(m.BaseGapRows(), 0);
  m.SetGapColumns(0.5f);
  EXPECT_EQ(m.BaseGapColumns(), 5000);
  m.SetRows(0);
  EXPECT_EQ(m.Rows(), 1);
  m.SetColumns(-3);
  EXPECT_EQ(m.Columns(), 1);
}

TEST(Measure, ShapeChangesResizeAndDropUnfitBackgrounds) {
  auto doc = NewDoc();
  TPNDMeasure& m = doc->Measure();
  doc->BackSurf().SetStyle(TQZLBackStyle::biGradHor);
  m.SetLabelType(TPondariType::ltCircle);
  EXPECT_EQ(m.BaseHeight(), 60000);
  EXPECT_EQ(doc->BackSurf().Style(), TQZLBackStyle::biNone);
  m.SetInnerCircle(80);
  EXPECT_EQ(m.BaseInnerCircle(), 60000);

  doc->BackSurf().SetStyle(TQZLBackStyle::biQuarter);
  EXPECT_EQ(doc->BackSurf().Style(), TQZLBackStyle::biQuarter);
  m.SetLabelType(TPondariType::ltRect);
  EXPECT_EQ(m.BaseInnerCircle(), 0);
  EXPECT_EQ(doc->BackSurf().Style(), TQZLBackStyle::biNone);
}

TEST(Measure, PaperNamesFromTheTable) {
  auto doc = NewDoc();
  TPNDMeasure& m = doc->Measure();
  m.SetPaperName("a5");
  EXPECT_EQ(m.PaperSize(), 11);
  EXPECT_EQ(m.BasePaperWidth(), 148000);
  EXPECT_EQ(m.BasePaperHeight(), 210000);
  m.SetPaperName("User");
  EXPECT_EQ(m.PaperSize(), 256);
  EXPECT_EQ(m.BasePaperWidth(), 148000);
  doc->SetModified(false);
  m.SetPaperName("No such paper");
  EXPECT_EQ(m.PaperName(), "No such paper");
  EXPECT_EQ(m.PaperSize(), 256);
  EXPECT_TRUE(doc->Modified());
}

TEST(Measure, SizesWithTheDrawingScaleGoBeyond32Bits) {
  auto doc = NewDoc(TQZLEditorMode::emDrawing);
  doc->Measure().SetDrawScale(10000);
  EXPECT_EQ(doc->Measure().GetSize(TQZLMeasureType::mtPaperWidth, true), 2100000000);
  EXPECT_EQ(doc->Measure().GetSize(TQZLMeasureType::mtPaperHeight, true), 2970000000);
  EXPECT_EQ(doc->Measure().GetSize(TQZLMeasureType::mtPaperHeight, false), 297000);
  EXPECT_FLOAT_EQ(doc->Measure().WidthUnits(), 2100000.0f);
}

TEST(Measure, GapNamesFollowTheirFields) {
  auto doc = NewDoc();
  TPNDMeasure& m = doc->Measure();
  m.SetGapRows(2);     // between columns
  m.SetGapColumns(7);  // between rows
  EXPECT_EQ(m.GetSize(TQZLMeasureType::mtGapHorz, false), 2000);
  EXPECT_EQ(m.GetSize(TQZLMeasureType::mtGapVert, false), 7000);
  json doc_json = json::object();
  m.WriteJson(doc_json);
  EXPECT_EQ(doc_json["Measures"]["RowGap"], 2.0);
  EXPECT_EQ(doc_json["Measures"]["ColumnGap"], 7.0);
}

// The block as the format lays it out, written field by field.
std::string ExpectedBlock(const TPNDMeasure& m, bool aTitleBlock, bool aWideScale) {
  TBinaryWriter w;
  w.WriteString(m.LabelName());
  w.WriteString(m.Author);
  w.WriteString(m.Note);
  for (int32_t v : {m.BaseWidth(), m.BaseHeight(), m.BaseMarginLeft(), m.BaseMarginTop(), m.Rows(), m.Columns(),
                    m.BaseGapRows(), m.BaseGapColumns(), m.BasePaperWidth(), m.BasePaperHeight()})
    w.WriteInt32(v);
  w.WriteInt16(m.PaperSize());
  w.WriteString(m.PaperName());
  if (aWideScale)
    w.WriteInt64(m.DrawScale());
  else
    w.WriteInt32(static_cast<int32_t>(m.DrawScale()));
  w.WriteBoolean(m.ContinousPaper());
  w.WriteUInt8(static_cast<uint8_t>(m.LabelType()));
  w.WriteInt32(m.BaseInnerCircle());
  w.WriteString(m.Format());
  w.WriteBoolean(m.IncludeUnit());
  if (aTitleBlock) {
    for (const std::string* s : {&m.Promoter, &m.Project, &m.Title, &m.Date}) w.WriteString(*s);
    w.WriteInt32(m.PlanNumber());
  }
  return w.TakeBytes();
}

void FillMeasure(TPNDMeasure& m, bool aCircle = false) {
  m.SetLabelName("Box label");
  m.Author = "Ana";
  m.Note = "note \xC3\xA9";
  m.Promoter = "P";
  m.Project = "Proj";
  m.Title = "T";
  m.Date = "2024-01-02";
  m.SetPlanNumber(7);
  m.SetFormat("0.0");
  m.SetIncludeUnit(false);
  if (aCircle) m.SetLabelType(TPondariType::ltCircle);
  m.SetInnerCircle(3);
}

TEST(Measure, BinaryBlockRoundTripsByteForByteInEveryMode) {
  for (TQZLEditorMode mode : {TQZLEditorMode::emLabelling, TQZLEditorMode::emFlowChart, TQZLEditorMode::emDrawing,
                              TQZLEditorMode::emInteractive}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto doc = NewDoc(mode);
    FillMeasure(doc->Measure(), true);
    if (mode == TQZLEditorMode::emDrawing) doc->Measure().SetDrawScale(3000000000);  // beyond 32 bits
    const std::string bytes = Block(doc->Measure());
    EXPECT_EQ(bytes, ExpectedBlock(doc->Measure(), mode != TQZLEditorMode::emLabelling, true));

    auto back = NewDoc(mode);
    TBinaryReader r(bytes);
    back->Measure().ReadData(3200, r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(Block(back->Measure()), bytes);
    EXPECT_EQ(back->Measure().Author, "Ana");
    EXPECT_EQ(back->Measure().LabelType(), TPondariType::ltCircle);
  }
}

TEST(Measure, OlderFormatsReadA32BitDrawingScale) {
  auto doc = NewDoc(TQZLEditorMode::emDrawing);
  FillMeasure(doc->Measure());
  doc->Measure().SetDrawScale(250);
  const std::string narrow = ExpectedBlock(doc->Measure(), true, false);

  for (int32_t version : {3050, 3100, 3199}) {
    auto back = NewDoc(TQZLEditorMode::emDrawing);
    TBinaryReader r(narrow);
    back->Measure().ReadData(version, r);
    EXPECT_TRUE(r.AtEnd()) << version;
    EXPECT_EQ(back->Measure().DrawScale(), 250);
    EXPECT_EQ(Block(back->Measure()), Block(doc->Measure()));  // written again in the current form
  }
}

TEST(Measure, MalformedBlocksLeaveTheMeasureAsItWas) {
  auto source = NewDoc(TQZLEditorMode::emDrawing);
  FillMeasure(source->Measure());
  const std::string bytes = Block(source->Measure());

  auto doc = NewDoc(TQZLEditorMode::emDrawing);
  doc->SetModified(false);
  const std::string before = Block(doc->Measure());
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TBinaryReader r(std::string_view(bytes).substr(0, cut));
    EXPECT_THROW(doc->Measure().ReadData(3200, r), EReadError) << cut;
  }
  EXPECT_EQ(Block(doc->Measure()), before);
  EXPECT_FALSE(doc->Modified());

  // The shape byte out of range, and a drawing scale below 1:1.
  auto withShape = [&](uint8_t aShape, int64_t aScale) {
    std::string b = bytes;
    const size_t scaleAt = ExpectedBlock(source->Measure(), true, true).find(source->Measure().PaperName()) +
                           source->Measure().PaperName().size();
    std::memcpy(&b[scaleAt], &aScale, 8);
    b[scaleAt + 9] = static_cast<char>(aShape);
    return b;
  };
  const std::string badShape = withShape(2, 1);
  TBinaryReader r1(badShape);
  EXPECT_THROW(doc->Measure().ReadData(3200, r1), ERangeError);
  const std::string badScale = withShape(1, 0);
  TBinaryReader r2(badScale);
  EXPECT_THROW(doc->Measure().ReadData(3200, r2), EReadError);
  EXPECT_EQ(Block(doc->Measure()), before);
  const std::string good = withShape(1, 1);
  TBinaryReader r3(good);
  EXPECT_NO_THROW(doc->Measure().ReadData(3200, r3));
}

// A grid of no rows or columns (a damaged block, a missing key) is read as one row of one label,
// as the setters keep it, so that the print planning always has a cell.
TEST(Measure, ReadGridsHoldAtLeastOneCell) {
  auto source = NewDoc();
  source->Measure().SetRows(4);
  source->Measure().SetColumns(2);
  std::string bytes = Block(source->Measure());
  // Rows and columns follow the name (one length byte), two empty strings and four Int32 values.
  ASSERT_LT(source->Measure().LabelName().size(), 128u);
  const size_t rowsAt = 1 + source->Measure().LabelName().size() + 1 + 1 + 16;
  ASSERT_EQ(bytes.compare(rowsAt, 8, std::string("\x04\0\0\0\x02\0\0\0", 8)), 0);
  const int32_t zero = 0, negative = -7;
  std::memcpy(&bytes[rowsAt], &zero, 4);
  std::memcpy(&bytes[rowsAt + 4], &negative, 4);
  auto doc = NewDoc();
  TBinaryReader r(bytes);
  doc->Measure().ReadData(3200, r);
  EXPECT_EQ(doc->Measure().Rows(), 1);
  EXPECT_EQ(doc->Measure().Columns(), 1);

  json j = json::object();
  source->Measure().WriteJson(j);
  j["Measures"].erase("Rows");
  j["Measures"]["Columns"] = -2;
  doc->Measure().ReadJson(3200, j["Measures"]);
  EXPECT_EQ(doc->Measure().Rows(), 1);
  EXPECT_EQ(doc->Measure().Columns(), 1);
}

TEST(Measure, JsonInInchesReadsBackExactlyInFlowCharts) {
  auto doc = NewDoc(TQZLEditorMode::emFlowChart, TQZLUnits::unINCH);
  doc->Measure().SetPaperSizeMM(215.9f, 279.4f);
  FillMeasure(doc->Measure());
  json j = json::object();
  doc->Measure().WriteJson(j);
  const json& m = j["Measures"];
  EXPECT_EQ(m["PaperWidth"], 8.5);
  EXPECT_EQ(m["PaperHeight"], 11.0);
  EXPECT_FALSE(m.contains("DrawScale"));  // only drawings have a scale
  EXPECT_EQ(m["PlanNumber"], 7);

  std::vector<std::string> keys;
  for (const auto& [key, value] : m.items()) keys.push_back(key);
  const std::vector<std::string> expected = {
      "LabelName", "Author", "Note", "LabelWidth", "LabelHeight", "MarginLeft", "MarginTop", "Rows", "Columns",
      "RowGap", "ColumnGap", "PaperWidth", "PaperHeight", "PaperSize", "PaperName", "ContinousPaper", "LabelType",
      "InnerCircle", "Format", "IncludeUnit", "Promoter", "Project", "Title", "Date", "PlanNumber"};
  EXPECT_EQ(keys, expected);

  auto back = NewDoc(TQZLEditorMode::emFlowChart, TQZLUnits::unINCH);
  back->Measure().ReadJson(3200, m);
  EXPECT_EQ(back->Measure().BasePaperWidth(), 215900);  // not taken as 8.5 mm
  EXPECT_EQ(back->Measure().BasePaperHeight(), 279400);
  EXPECT_EQ(Block(back->Measure()), Block(doc->Measure()));
}

TEST(Measure, JsonFieldsDependOnTheEditorMode) {
  auto labelling = NewDoc();
  json l = json::object();
  labelling->Measure().WriteJson(l);
  EXPECT_FALSE(l["Measures"].contains("DrawScale"));
  EXPECT_FALSE(l["Measures"].contains("Promoter"));
  EXPECT_FALSE(l["Measures"].contains("PlanNumber"));

  auto drawing = NewDoc(TQZLEditorMode::emDrawing, TQZLUnits::unM);
  FillMeasure(drawing->Measure());
  drawing->Measure().SetDrawScale(50);
  json d = json::object();
  drawing->Measure().WriteJson(d);
  EXPECT_EQ(d["Measures"]["DrawScale"], 50);
  EXPECT_EQ(d["Measures"]["Title"], "T");
  auto back = NewDoc(TQZLEditorMode::emDrawing, TQZLUnits::unM);
  back->Measure().ReadJson(3200, d["Measures"]);
  EXPECT_EQ(Block(back->Measure()), Block(drawing->Measure()));

  // A labelling reader keeps 1:1 whatever the object says, and an empty object reads as defaults
  // raised to their minimum.
  auto lab = NewDoc();
  lab->Measure().ReadJson(3200, d["Measures"]);
  EXPECT_EQ(lab->Measure().DrawScale(), 1);
  lab->Measure().ReadJson(3200, json::object());
  EXPECT_EQ(lab->Measure().BasePaperWidth(), 5000);
  EXPECT_EQ(lab->Measure().DrawScale(), 1);
}

TEST(Measure, MalformedJsonLeavesTheMeasureAsItWas) {
  auto doc = NewDoc(TQZLEditorMode::emDrawing);
  json good = json::object();
  doc->Measure().WriteJson(good);
  doc->SetModified(false);
  const std::string before = Block(doc->Measure());

  struct Case {
    const char* key;
    json value;
  };
  const Case cases[] = {{"LabelType", 2}, {"Rows", "seven"}, {"PaperWidth", true}, {"DrawScale", 0},
                        {"DrawScale", -4}, {"PaperSize", 70000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    json bad = good["Measures"];
    bad["PaperWidth"] = 100;  // an earlier change that must be undone
    bad[c.key] = c.value;
    EXPECT_THROW(doc->Measure().ReadJson(3200, bad), EPondari);
    EXPECT_EQ(Block(doc->Measure()), before);
    EXPECT_FALSE(doc->Modified());
  }
}

}  // namespace
}  // namespace pnd

namespace pnd {
namespace {

// The fields of a measure block as a damaged file may carry them, lengths in micrometres.
struct TRawMeasure {
  int32_t width = 60000, height = 35000, marLeft = 5000, marTop = 10000, rows = 7, columns = 3, gapRows = 4000,
          gapColumns = 4000, paperWidth = 210000, paperHeight = 297000;
  int64_t scale = 1;
  uint8_t shape = 0;
  int32_t inner = 0;

  std::string Record() const {
    TBinaryWriter w;
    for (int i = 0; i < 3; ++i) w.WriteString("");
    for (int32_t v : {width, height, marLeft, marTop, rows, columns, gapRows, gapColumns, paperWidth, paperHeight})
      w.WriteInt32(v);
    w.WriteInt16(9);
    w.WriteString("A4");
    w.WriteInt64(scale);
    w.WriteBoolean(false);
    w.WriteUInt8(shape);
    w.WriteInt32(inner);
    w.WriteString("");
    w.WriteBoolean(true);
    for (int i = 0; i < 4; ++i) w.WriteString("");  // the title block outside labelling
    w.WriteInt32(1);
    return w.TakeBytes();
  }
  // The same fields as the JSON object, in millimetres.
  json Object() const {
    auto mm = [](int32_t v) { return v / 1000.0; };
    return json{{"LabelWidth", mm(width)},     {"LabelHeight", mm(height)},     {"MarginLeft", mm(marLeft)},
                {"MarginTop", mm(marTop)},     {"Rows", rows},                  {"Columns", columns},
                {"RowGap", mm(gapRows)},       {"ColumnGap", mm(gapColumns)},   {"PaperWidth", mm(paperWidth)},
                {"PaperHeight", mm(paperHeight)}, {"PaperSize", 9},             {"PaperName", "A4"},
                {"DrawScale", scale},          {"LabelType", shape},            {"InnerCircle", mm(inner)},
                {"IncludeUnit", true},         {"PlanNumber", 1}};
  }
};

// Both readers keep a block to the setters' ranges, so that what one accepts reads back the same
// through the other: a binary block with a negative label width once loaded as is and came back
// from its JSON as 5 mm.
TEST(Measure, BothReadersKeepTheSettersRanges) {
  struct Case {
    const char* name;
    TQZLEditorMode mode;
    void (*change)(TRawMeasure&);
    int32_t (TPNDMeasure::*field)() const;
    int64_t expected;
  };
  using M = TPNDMeasure;
  using E = TQZLEditorMode;
  const Case cases[] = {
      {"negative label width", E::emLabelling, [](TRawMeasure& r) { r.width = -1; }, &M::BaseWidth, 5000},
      {"label height 0", E::emLabelling, [](TRawMeasure& r) { r.height = 0; }, &M::BaseHeight, 5000},
      {"tiny paper width", E::emLabelling, [](TRawMeasure& r) { r.paperWidth = 1; }, &M::BasePaperWidth, 5000},
      {"paper height 0", E::emLabelling, [](TRawMeasure& r) { r.paperHeight = 0; }, &M::BasePaperHeight, 5000},
      {"margin beyond -5 mm", E::emLabelling, [](TRawMeasure& r) { r.marLeft = -9000; }, &M::BaseMarginLeft,
       -5000},
      {"top margin beyond -5 mm", E::emLabelling, [](TRawMeasure& r) { r.marTop = INT32_MIN; }, &M::BaseMarginTop,
       -5000},
      {"negative gap", E::emLabelling, [](TRawMeasure& r) { r.gapRows = -1; }, &M::BaseGapRows, 0},
      {"negative row gap", E::emLabelling, [](TRawMeasure& r) { r.gapColumns = -1; }, &M::BaseGapColumns, 0},
      {"no rows", E::emLabelling, [](TRawMeasure& r) { r.rows = 0; }, &M::Rows, 1},
      {"negative columns", E::emLabelling, [](TRawMeasure& r) { r.columns = -2; }, &M::Columns, 1},
      {"inner circle wider than the label", E::emLabelling,
       [](TRawMeasure& r) { r.shape = 1; r.width = r.height = 20000; r.inner = 40000; }, &M::BaseInnerCircle, 20000},
      {"negative inner circle", E::emLabelling, [](TRawMeasure& r) { r.shape = 1; r.height = r.width; r.inner = -1; },
       &M::BaseInnerCircle, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRawMeasure raw;
    c.change(raw);
    auto fromRecord = NewDoc(c.mode);
    const std::string record = raw.Record();
    TBinaryReader r(record);
    fromRecord->Measure().ReadData(3200, r);
    EXPECT_EQ((fromRecord->Measure().*c.field)(), c.expected);

    auto fromObject = NewDoc(c.mode);
    fromObject->Measure().ReadJson(3200, raw.Object());
    EXPECT_EQ(Block(fromObject->Measure()), Block(fromRecord->Measure()));

    json written = json::object();
    fromRecord->Measure().WriteJson(written);
    auto again = NewDoc(c.mode);
    again->Measure().ReadJson(3200, written["Measures"]);
    EXPECT_EQ(Block(again->Measure()), Block(fromRecord->Measure()));
  }
}

// The drawing scale: labelling and flow charts draw at 1:1 whatever a block says; in a drawing a
// scale below 1:1, or one the paper size cannot hold, is refused by both readers and the measure
// stays as it was.
TEST(Measure, BothReadersTreatTheDrawingScaleAlike) {
  for (TQZLEditorMode mode : {TQZLEditorMode::emLabelling, TQZLEditorMode::emFlowChart}) {
    TRawMeasure raw;
    raw.scale = 7;
    auto doc = NewDoc(mode);
    const std::string record = raw.Record();
    TBinaryReader r(record);
    doc->Measure().ReadData(3200, r);
    EXPECT_EQ(doc->Measure().DrawScale(), 1);
    doc->Measure().ReadJson(3200, raw.Object());
    EXPECT_EQ(doc->Measure().DrawScale(), 1);
  }
  for (int64_t scale : {int64_t{0}, TPNDMeasure::MaxScaleFor(210000, 297000) + 1}) {
    SCOPED_TRACE(scale);
    TRawMeasure raw;
    raw.scale = scale;
    auto doc = NewDoc(TQZLEditorMode::emDrawing);
    const std::string before = Block(doc->Measure());
    const std::string record = raw.Record();
    TBinaryReader r(record);
    EXPECT_THROW(doc->Measure().ReadData(3200, r), EReadError);
    EXPECT_THROW(doc->Measure().ReadJson(3200, raw.Object()), EReadError);
    EXPECT_EQ(Block(doc->Measure()), before);
  }
}

}  // namespace
}  // namespace pnd
