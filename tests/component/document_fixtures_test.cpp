// Documents assembled here field by field from the record layouts, not by the engine's writers:
// each loads into the fields it names, and the writer gives the same bytes back. A hand-written
// JSON document in the members' order reads the same way, and absent members read as defaults.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/back_surface.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/binary_stream.h"

namespace pnd {
namespace {

// Little-endian primitives and 7-bit-length strings, written one by one.
class Bytes {
 public:
  Bytes& I16(int16_t v) { return Le(static_cast<uint64_t>(static_cast<uint16_t>(v)), 2); }
  Bytes& U16(uint16_t v) { return Le(v, 2); }
  Bytes& I32(int32_t v) { return Le(static_cast<uint64_t>(static_cast<uint32_t>(v)), 4); }
  Bytes& U32(uint32_t v) { return Le(v, 4); }
  Bytes& I64(int64_t v) { return Le(static_cast<uint64_t>(v), 8); }
  Bytes& U8(uint8_t v) { return Le(v, 1); }
  Bytes& Bool(bool v) { return U8(v ? 1 : 0); }
  Bytes& Str(const std::string& s) {
    size_t n = s.size();
    do {
      uint8_t group = n & 0x7F;
      n >>= 7;
      if (n != 0) group |= 0x80;
      fBytes += static_cast<char>(group);
    } while (n != 0);
    fBytes += s;
    return *this;
  }
  const std::string& Get() const { return fBytes; }

 private:
  Bytes& Le(uint64_t v, int aCount) {
    for (int i = 0; i < aCount; ++i) fBytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
  std::string fBytes;
};

// The measure block; aVersion below 3200 writes the drawing scale in four bytes.
void Measure(Bytes& b, int32_t aVersion, bool aTitleBlock, int64_t aScale) {
  b.Str("Shelf label").Str("Ana Ruiz").Str("Cold store");
  b.I32(60000).I32(35000).I32(5000).I32(10000).I32(7).I32(3).I32(4000).I32(4000);  // label, margins, grid
  b.I32(210000).I32(297000).I16(9).Str("A4");                                     // paper
  if (aVersion >= 3200)
    b.I64(aScale);
  else
    b.I32(static_cast<int32_t>(aScale));
  b.Bool(false).U8(0).I32(0).Str("0.0").Bool(true);  // continuous, shape, inner circle, format, unit
  if (aTitleBlock) b.Str("Works").Str("Line 4").Str("Pump housing").Str("2026-03-01").I32(12);
}

void Surfaces(Bytes& b) {
  b.Str("").U32(0xFFFFFFFF).U32(0xFFEEDDCC).I32(2).Bool(true);  // background: gradient, printed
  b.U32(0xFF000000).U32(0xFFFFFFFF).I32(2500).I32(5000);        // line ends and connectors
  b.I32(2).U8(1).I32(3);                                         // repetition, landscape, copies
}

void Layer(Bytes& b, const std::string& aName, uint16_t aZPos) {
  b.Str(aName).U32(0xFF000000).U32(0xFFFFFFFF);
  b.Bool(true).Bool(false).Bool(false).Bool(false);                   // bold, italic, underline, strike-out
  b.I32(4500).Str("Verdana").U32(0xFF202020);                         // font
  b.I32(0b1111).U16(aZPos);                                          // visible, print, select, export
  b.I32(300).I32(0).Bool(false);                                      // pen width, line type, fill
}

void DimStyle(Bytes& b, int16_t aID, const std::string& aName, int32_t aExtGap) {
  b.I16(aID).Str(aName).U32(0xFF808080).U32(0xFF808080).U32(0xFF102030).U32(0xFF808080);
  b.I16(0).I16(1).I16(2);                         // dimension and extension line types, head type
  b.I32(1500).I16(8).I32(100).I32(100);           // head size, arrow opening, pen widths
  b.Bool(false).Bool(true).Bool(false).Bool(false);
  b.I32(4000).Str("Arial").U32(0xFF000000);       // font
  b.I16(0).I16(1);                                // text position, radial style
  b.I32(0).I32(5000).I32(5000).I32(aExtGap);      // break, space, extension size and gap
  b.Str("0.00").Str("R").Str(" mm").I16(0);
}

// A labelling document: no styles, a counter, a value list, a question and a CSV field.
std::string LabellingFixture() {
  Bytes b;
  b.I32(3200).I16(0).I16(2).I32(1);  // version, labelling, cm, 90 degrees
  Measure(b, 3200, false, 1);
  Surfaces(b);
  // Data: CSV, linked, source, no repeat field, no JSON kept, comma, double quotes, the file.
  b.I16(4).Bool(true).Str("CsvFile").Str("").Bool(false).I16(2).I16(2).Str("/nowhere/prices.csv").Bool(true);
  b.I32(1).Str("Price").Str("Price").I16(4);     // one CSV field, a float
  b.I32(1).Str("Size").Str("S\r\nXL\r\n");     // one value list with two values
  b.I32(1).I16(1).Str("Batch").Str("Batch number?");  // one question, an integer
  b.I32(1);
  Layer(b, "Default", 0);
  b.I32(0);                                                                          // no styles
  b.I32(1).Str("Serial").I64(100).I64(999).I32(3).I16(2).Str("0000").Str("N-").Str("");
  b.I32(0).I32(0);                                                                   // symbols, items
  return b.Get();
}

// A drawing at 1:50 with two styles and two layers.
std::string DrawingFixture(int32_t aVersion) {
  Bytes b;
  b.I32(aVersion).I16(2).I16(4);  // drawing, metres
  if (aVersion >= 3100) b.I32(0);
  Measure(b, aVersion, true, 50);
  Surfaces(b);
  b.I16(0).Bool(false).Str("").Str("").Bool(false).I16(0).I16(2).Str("").Bool(true).I32(0);  // no data
  b.I32(2);
  Layer(b, "Default", 0);
  Layer(b, "Dimensions", 1);
  b.I32(2);
  DimStyle(b, 1, "Default", 1500);
  DimStyle(b, 7, "Fine", 2500);
  b.I32(0).I32(0).I32(0);  // counters, symbols, items
  return b.Get();
}

void ExpectMeasure(const TPNDMeasure& m) {
  EXPECT_EQ(m.LabelName(), "Shelf label");
  EXPECT_EQ(m.Author, "Ana Ruiz");
  EXPECT_EQ(m.Note, "Cold store");
  EXPECT_EQ(m.BaseWidth(), 60000);
  EXPECT_EQ(m.BaseHeight(), 35000);
  EXPECT_EQ(m.BaseMarginLeft(), 5000);
  EXPECT_EQ(m.BaseMarginTop(), 10000);
  EXPECT_EQ(m.Rows(), 7);
  EXPECT_EQ(m.Columns(), 3);
  EXPECT_EQ(m.BasePaperWidth(), 210000);
  EXPECT_EQ(m.BasePaperHeight(), 297000);
  EXPECT_EQ(m.PaperSize(), 9);
  EXPECT_EQ(m.PaperName(), "A4");
  EXPECT_EQ(m.Format(), "0.0");
  EXPECT_TRUE(m.IncludeUnit());
}

void ExpectSurfaces(const TPondariVCL& d) {
  EXPECT_EQ(d.BackSurf().ToColor(), 0xFFEEDDCCu);
  EXPECT_EQ(Ord(d.BackSurf().Style()), 2);
  EXPECT_TRUE(d.BackSurf().Print());
  EXPECT_EQ(d.Settings().BaseTermSize(), 2500);
  EXPECT_EQ(d.Settings().BaseLinkGap(), 5000);
  EXPECT_EQ(d.PrintInfo().Repetition(), 2);
  EXPECT_EQ(d.PrintInfo().Orientation(), TPrinterOrientation::poLandscape);
  EXPECT_EQ(d.PrintInfo().Copies(), 3);
}

TEST(DocumentFixtures, Labelling) {
  const std::string bytes = LabellingFixture();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->DimStyleAt(0).SetName("Kept");
  doc->LoadFromStream(bytes);
  EXPECT_EQ(doc->ReadedVersion(), 3200);
  EXPECT_EQ(doc->EditorMode(), TQZLEditorMode::emLabelling);
  EXPECT_EQ(doc->Units(), TQZLUnits::unCM);
  EXPECT_EQ(doc->Angle(), TQZLAngle::ag90);
  ExpectMeasure(doc->Measure());
  EXPECT_EQ(doc->Measure().DrawScale(), 1);
  ExpectSurfaces(*doc);

  const TPNDData& data = doc->Data();
  EXPECT_EQ(data.DataType(), TQZLDataType::dtyCsv);
  EXPECT_TRUE(data.LinkData());
  EXPECT_EQ(data.CsvSep(), TQZLCsvSep::scvComma);
  EXPECT_EQ(data.CsvQuote(), TQZLCsvQuote::scqDoubleQuotes);
  EXPECT_EQ(data.CsvFileName(), "/nowhere/prices.csv");
  ASSERT_EQ(data.NumListVal(), 1);
  EXPECT_EQ(data.GetListVal(1)->Name(), "Size");
  EXPECT_EQ(data.GetListVal(1)->Values(), (std::vector<std::string>{"S", "XL"}));
  ASSERT_EQ(data.NumQuestions(), 1);
  EXPECT_EQ(data.GetAskField(1)->Name(), "Batch");
  EXPECT_EQ(data.GetAskField(1)->Question, "Batch number?");
  EXPECT_EQ(data.GetAskField(1)->AskType, TQZLAskType::atInteger);
  ASSERT_EQ(data.Datasets().Count(), 1);
  const TPNDFields& csv = data.Datasets().Items(0).Fields();
  ASSERT_EQ(csv.Count(), 1);
  EXPECT_EQ(csv.Items(0).Caption(), "Price");
  EXPECT_EQ(csv.Items(0).FieldType(), TQZLFieldType::ftFloat);

  ASSERT_EQ(doc->LayersCount(), 1);
  const TPNDLayer& layer = doc->LayerAt(0);
  EXPECT_TRUE(layer.Bold());
  EXPECT_EQ(layer.BaseFontHeight(), 4500);
  EXPECT_EQ(layer.FontName(), "Verdana");
  EXPECT_EQ(layer.FontColor(), 0xFF202020u);
  EXPECT_EQ(layer.BasePenWidth(), 300);
  EXPECT_EQ(doc->DimStyleAt(0).Name(), "Kept") << "labelling files carry no styles";

  ASSERT_EQ(doc->CounterCount(), 1);
  const TPNDCounter& counter = *doc->GetCounter(1);
  EXPECT_EQ(counter.Name, "Serial");
  EXPECT_EQ(counter.NumFrom(), 100);
  EXPECT_EQ(counter.NumTo(), 999);
  EXPECT_EQ(counter.Step(), 3);
  EXPECT_EQ(counter.Repetition(), 2);
  EXPECT_EQ(counter.Format, "0000");
  EXPECT_EQ(counter.TextBefore, "N-");

  EXPECT_EQ(doc->SaveToStream(), bytes);
}

TEST(DocumentFixtures, DrawingWithTwoStyles) {
  const std::string bytes = DrawingFixture(3200);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->LoadFromStream(bytes);
  EXPECT_EQ(doc->EditorMode(), TQZLEditorMode::emDrawing);
  EXPECT_EQ(doc->Units(), TQZLUnits::unM);
  ExpectMeasure(doc->Measure());
  EXPECT_EQ(doc->Measure().DrawScale(), 50);
  EXPECT_EQ(doc->Measure().Promoter, "Works");
  EXPECT_EQ(doc->Measure().Title, "Pump housing");
  EXPECT_EQ(doc->Measure().PlanNumber(), 12);
  ExpectSurfaces(*doc);
  ASSERT_EQ(doc->LayersCount(), 2);
  EXPECT_EQ(doc->LayerAt(1).Name(), "Dimensions");
  EXPECT_EQ(doc->LayerAt(1).ZPos(), 1);
  ASSERT_EQ(doc->DimStylesCount(), 2) << "the file's styles, the first included";
  const TPNDDimStyle& fine = doc->DimStyleAt(1);
  EXPECT_EQ(fine.ID(), 7);
  EXPECT_EQ(fine.Name(), "Fine");
  EXPECT_EQ(fine.ExtColor(), 0xFF102030u);
  EXPECT_EQ(fine.ExtLineType(), TQZLineType(1));
  EXPECT_EQ(fine.HeadType(), TQZLTermType(2));
  EXPECT_TRUE(fine.Italic());
  EXPECT_EQ(fine.FontName(), "Arial");
  EXPECT_EQ(fine.RadialStyle(), TQZLRadialStyle(1));
  EXPECT_EQ(fine.BaseExtGap(), 2500);
  EXPECT_EQ(fine.Prefix(), "R");
  EXPECT_EQ(fine.Suffix(), " mm");
  EXPECT_FALSE(fine.Changed());
  EXPECT_EQ(doc->SaveToStream(), bytes);
}

TEST(DocumentFixtures, Version3050) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->LoadFromStream(DrawingFixture(3050));
  EXPECT_EQ(doc->ReadedVersion(), 3050);
  EXPECT_EQ(doc->Angle(), TQZLAngle::ag0);
  EXPECT_EQ(doc->Measure().DrawScale(), 50);
  EXPECT_EQ(doc->DimStylesCount(), 2);
  // Written again, it is today's form of the same document.
  auto current = TPNDBaseLabel::Create<TPondariVCL>();
  current->LoadFromStream(DrawingFixture(3200));
  EXPECT_EQ(doc->SaveToStream(), current->SaveToStream());
}

TEST(DocumentFixtures, HandWrittenJson) {
  // Members in the writer's order; the measure and one layer give a few members only.
  const char* text = R"({
	"Version": 3200,
	"EditorMode": 2,
	"Units": 2,
	"Angle": 3,
	"Measures": {"LabelName": "Plan", "LabelWidth": 21, "DrawScale": 20, "Title": "Gear"},
	"BackSurface": {},
	"Settings": {},
	"PrintInfo": {"NumLabels": 9},
	"Data": {},
	"Symbols": [],
	"Layers": [{"Name": "Base", "Options": {"Visible": true, "Print": true}}],
	"DimStyles": [{"ID": 1, "Name": "Default"}, {"ID": 4, "Name": "Bold", "ArrowOpen": 2}],
	"Counters": [{"Name": "n", "NumFrom": 5}],
	"Items": [{"Type": 2}]
})";
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->LoadFromJson(text);
  EXPECT_EQ(doc->EditorMode(), TQZLEditorMode::emDrawing);
  EXPECT_EQ(doc->Units(), TQZLUnits::unCM);
  EXPECT_EQ(doc->Angle(), TQZLAngle::ag270);
  EXPECT_EQ(doc->Measure().LabelName(), "Plan");
  EXPECT_EQ(doc->Measure().BaseWidth(), 210000) << "21 cm";
  EXPECT_EQ(doc->Measure().DrawScale(), 20);
  EXPECT_EQ(doc->Measure().Title, "Gear");
  EXPECT_EQ(doc->PrintInfo().NumLabs(), 1) << "print information is not read";
  ASSERT_EQ(doc->LayersCount(), 1);
  EXPECT_EQ(doc->LayerAt(0).Name(), "Base");
  EXPECT_FALSE(doc->LayerAt(0).Options().Contains(TQZLayerOp::lopSelectable)) << "absent flags are off";
  ASSERT_EQ(doc->DimStylesCount(), 2);
  EXPECT_EQ(doc->DimStyleAt(1).ArrowOpen(), 4) << "clamped by its setter";
  EXPECT_EQ(doc->DimStyleAt(1).BaseExtGap(), 0) << "absent length";
  ASSERT_EQ(doc->CounterCount(), 1);
  EXPECT_EQ(doc->GetCounter(1)->NumFrom(), 5);
  EXPECT_EQ(doc->GetCounter(1)->Step(), 0) << "absent number";
  ASSERT_EQ(doc->ItemsCount(), 1);
  EXPECT_EQ(doc->ItemAt(0).ItemType(), TQZLItemType::itLine);
}

}  // namespace
}  // namespace pnd
