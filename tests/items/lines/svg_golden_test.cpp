// Byte-exact SVG files of a document holding lines of every line type, rectangles with and
// without corner radius, and arrow lines with every line end and their texts placed above, below
// and on the line, in labelling mode and in drawing mode at a drawing scale of 10. The drawing is
// the same on paper at both scales (pen widths are paper lengths, text metrics are scaled with the
// drawing), so both files hold the same elements; only the measured length differs, since it is
// the length in the drawing. Every file is well-formed (xmllint) and renders
// (rsvg-convert).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/measure.h"
#include "render/text/text_measure.h"
#include "support/golden_file.h"
#include "support/test_support.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::TLinesLabel;

constexpr TQZLineType kLineTypes[] = {
    TQZLineType::iiSolid, TQZLineType::ii0505, TQZLineType::ii11, TQZLineType::ii21,
    TQZLineType::ii12,    TQZLineType::ii22,   TQZLineType::ii31, TQZLineType::ii33,
    TQZLineType::ii41,    TQZLineType::ii42,   TQZLineType::ii44, TQZLineType::ii411};

// The same drawing on paper whatever the drawing scale: coordinates are paper millimetres.
void Build(TLinesLabel& doc) {
  doc.BeginUpdate(true);
  // Lines: one per dash pattern, pen 0.3 mm; one half-transparent.
  for (int i = 0; i < 12; ++i) {
    auto& l = static_cast<TPNDLine&>(*doc.NewLine(doc.MM(5), doc.MM(5 + 4 * i), doc.MM(45), doc.MM(5 + 4 * i)));
    l.SetLineType(kLineTypes[i]);
    l.SetPenWidth(0.3f);
    if (i == 1) l.SetColor(0x80FF0000);
  }
  // Rectangles: the label frame, a rounded filled one, a dashed one of odd size.
  auto& frame = static_cast<TPNDRectangle&>(*doc.NewRectangle(doc.MM(5), doc.MM(55), doc.MM(110), doc.MM(80)));
  frame.SetFilled(false);
  frame.SetPenWidth(0.5f);
  auto& rounded = static_cast<TPNDRectangle&>(*doc.NewRectangle(doc.MM(50), doc.MM(5), doc.MM(30), doc.MM(20)));
  rounded.SetBackColor(0xFFFFE0A0);
  // The radius is a length of the drawing: 3 mm on paper.
  rounded.SetRadio(static_cast<float>(3 * doc.Measure().DrawScale()));
  rounded.SetColor(0xFF0000C0);
  auto& dashed = static_cast<TPNDRectangle&>(*doc.NewRectangle(doc.MM(85), doc.MM(5), doc.MM(12.345), doc.MM(7.5)));
  dashed.SetFilled(false);
  dashed.SetLineType(TQZLineType::ii31);

  // Arrow lines: every line end at both ends, in grey, with the marker fill of the settings.
  for (int i = 0; i < 12; ++i) {
    auto& a = static_cast<TPNDArrowLine&>(
        *doc.NewArrowLine(doc.MM(125), doc.MM(5 + 6 * i), doc.MM(175), doc.MM(7 + 6 * i)));
    a.SetFromType(static_cast<TQZLTermType>(i));
    a.SetToType(static_cast<TQZLTermType>(11 - i));
    // Marker sizes are paper millimetres; the settings' default would shrink with the scale.
    a.SetSizeFrom(2.5f);
    a.SetSizeTo(2.5f);
    a.SetColor(0xFF808080);
  }
  // Texts: the size annotation of the box sketch above, below and on lines of each direction.
  struct TextLine {
    double x1, y1, x2, y2;
    TQZLTextPos pos;
    const char* text;
  };
  const TextLine texts[] = {
      {10, 145, 70, 145, TQZLTextPos::tpAbove, "10 cm"},
      {10, 155, 70, 155, TQZLTextPos::tpBelow, "25 cm"},
      {80, 110, 80, 150, TQZLTextPos::tpMiddle, "40 cm"},
      {90, 150, 130, 120, TQZLTextPos::tpMiddleRemove, "A & <B>"},
      {140, 150, 190, 110, TQZLTextPos::tpHorz, "horz"},
      {100, 100, 190, 100, TQZLTextPos::tpVert, "vert"},
  };
  for (const TextLine& t : texts) {
    auto& a = static_cast<TPNDArrowLine&>(*doc.NewArrowLine(doc.MM(t.x1), doc.MM(t.y1), doc.MM(t.x2), doc.MM(t.y2)));
    a.SetFromType(TQZLTermType::ttArrow);
    a.SetToType(TQZLTermType::ttArrow);
    a.SetSizeFrom(2.5f);
    a.SetSizeTo(2.5f);
    a.SetColor(0xFF808080);
    a.SetFontHeight(2.5f);
    a.SetTextPos(t.pos);
    a.SetText(t.text);
  }
  auto& bold = static_cast<TPNDArrowLine&>(*doc.NewArrowLine(doc.MM(10), doc.MM(125), doc.MM(60), doc.MM(135)));
  bold.SetText("bold");
  bold.SetBold(true);
  bold.SetItalic(true);
  bold.SetFontColor(0xFF006000);
  // The measured length: 50 mm, shown with the user's decimal comma and its unit.
  auto& measured =
      static_cast<TPNDArrowLine&>(*doc.NewArrowLine(doc.MM(140), doc.MM(80), doc.MM(170), doc.MM(120)));
  measured.SetTextMeasure(true);
  measured.SetTextPos(TQZLTextPos::tpMiddleRemove);
  measured.SetToType(TQZLTermType::ttFillArrow);
  measured.SetSizeTo(2.5f);
  doc.EndUpdate();
}

void CheckWithTools(const std::string& aFile) {
  int rc = -1;
  const std::string lint = test::RunCommand("xmllint --noout '" + aFile + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << lint;
  const std::string png = aFile + ".png";
  const std::string render = test::RunCommand("rsvg-convert -d 150 -p 150 -o '" + png + "' '" + aFile + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << render;
  EXPECT_GT(fs::file_size(png), 1000u);
}

class SvgGoldenTest : public ::testing::TestWithParam<int> {};

TEST_P(SvgGoldenTest, DocumentMatchesItsGoldenFile) {
  const int64_t scale = GetParam();
  test::TUserDecimal comma(",");
  TLinesLabel doc;
  doc.Measure().SetIncludeUnit(true);
  if (scale != 1) {
    doc.SetEditorMode(TQZLEditorMode::emDrawing);
    doc.Measure().SetDrawScale(scale);
  }
  doc.Measure().SetPaperSizeMM(200, 170);
  doc.Measure().SetLabelSizeMM(200, 170);
  Build(doc);
  // The measured values in the goldens come from this face.
  int32_t asc = 0, des = 0, wid = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("10 cm", "Arial", 2500, false, false, asc, des, wid, ratio);
  ASSERT_TRUE(TPNDCalc::CurrentFaceFile().ends_with("LiberationSans-Regular.ttf")) << TPNDCalc::CurrentFaceFile();
  auto& tenCm = static_cast<TPNDArrowLine&>(doc.ItemAt(27));
  ASSERT_EQ(tenCm.DText(), "10 cm");

  const std::string name = scale == 1 ? "lines_labelling.svg" : "lines_drawing_scale10.svg";
  const fs::path out = fs::path(PONDARI_TEST_TMP) / name;
  doc.SaveSVG(out.string(), TQZLExportSVG::svCurrentUnit, 1, false);
  const std::string bytes = test::ReadFileBytes(out.string());
  EXPECT_EQ(bytes, test::ReadFileBytes(test::TestDataPath(name))) << "compare " << out << " with " << test::TestDataPath(name);
  CheckWithTools(out.string());
}

INSTANTIATE_TEST_SUITE_P(Scales, SvgGoldenTest, ::testing::Values(1, 10));

}  // namespace
}  // namespace pnd
