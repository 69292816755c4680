// Byte-exact SVG files of the curves drawing (polylines, arcs, polygons, Bezier curves in every
// form) in labelling mode and in drawing mode at a drawing scale of 10. The drawing is the same on
// paper at both scales, so both files hold the same elements. Every file is well-formed (xmllint)
// and renders (rsvg-convert); the viewers' agreement is checked by items_lines_curves_viewers.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "document/measure.h"
#include "support/golden_file.h"
#include "support/test_support.h"
#include "tests/items/lines/curves_document.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

class CurvesSvgGoldenTest : public ::testing::TestWithParam<int> {};

TEST_P(CurvesSvgGoldenTest, DocumentMatchesItsGoldenFile) {
  const int64_t scale = GetParam();
  test::TLinesLabel doc;
  if (scale != 1) {
    doc.SetEditorMode(TQZLEditorMode::emDrawing);
    doc.Measure().SetDrawScale(scale);
  }
  doc.Measure().SetPaperSizeMM(200, 170);
  doc.Measure().SetLabelSizeMM(200, 170);
  test::BuildCurves(doc);

  const std::string name = scale == 1 ? "curves_labelling.svg" : "curves_drawing_scale10.svg";
  const fs::path out = fs::path(PONDARI_TEST_TMP) / name;
  doc.SaveSVG(out.string(), TQZLExportSVG::svCurrentUnit, 1, false);
  const std::string bytes = test::ReadFileBytes(out.string());
  test::ExpectGoldenFile(std::string(PONDARI_TEST_DATA) + "/" + name, bytes);

  int rc = -1;
  const std::string lint = test::RunCommand("xmllint --noout '" + out.string() + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << lint;
  const std::string png = out.string() + ".png";
  const std::string render = test::RunCommand("rsvg-convert -d 150 -p 150 -o '" + png + "' '" + out.string() + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << render;
  EXPECT_GT(fs::file_size(png), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Scales, CurvesSvgGoldenTest, ::testing::Values(1, 10));

}  // namespace
}  // namespace pnd
