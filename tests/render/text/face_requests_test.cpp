// The per-name face maps of the measurement, the shaper and the painter keep a bounded number of
// requests, as a host may name any number of families; a face handed out before the maps start
// afresh stays valid and answers as before, and a family asked again finds the same face.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "render/text/font_match.h"
#include "render/paint_fonts.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"
#include "support/gui_environment.h"
#include "support/measured_width.h"

namespace pnd {
namespace {

TEST(FaceRequests, FacesHandedOutOutliveTheRequestsOfManyNames) {
  const std::string text = "Label 42 \xD9\x85\xD9\x86\xD8\xAA\xD8\xAC";
  const TPaintFace& painted = PaintFace("Verdana", true, false);
  const TShapeFace* shaped = ShapeFaceFor("Verdana", true, false);
  ASSERT_TRUE(FaceValid(painted));
  ASSERT_NE(shaped, nullptr);
  const double paintedWidth = PaintTextWidth(painted, text, 40);
  const int32_t measured = test::MeasuredWidth("Verdana", text);
  const std::string file = FaceFile(painted);

  // More names than any map keeps: each map starts afresh at least once.
  for (size_t i = 0; i < kFaceRequestsKept + 20; ++i) {
    const std::string name = "No such family " + std::to_string(i);
    PaintFace(name, true, false);
    ShapeFaceFor(name, true, false);
    test::MeasuredWidth(name.c_str(), text);
  }

  // What was handed out still answers (AddressSanitizer would see a face freed under it) ...
  EXPECT_EQ(FaceFile(painted), file);
  EXPECT_EQ(FaceShape(painted), shaped);
  EXPECT_EQ(PaintTextWidth(painted, text, 40), paintedWidth);
  // ... and asking again gives the same faces and widths.
  EXPECT_EQ(&PaintFace("Verdana", true, false), &painted);
  EXPECT_EQ(ShapeFaceFor("Verdana", true, false), shaped);
  EXPECT_EQ(test::MeasuredWidth("Verdana", text), measured);
}

// A family name of 10,000 characters, one of a known alias followed by more, and one cut by a NUL
// are names like any other that no face has: measured and painted in the fallback face.
TEST(FaceRequests, OverlongAndOddNamesFallBack) {
  const std::string text = "Label 42";
  const int32_t fallback = test::MeasuredWidth("DejaVu Sans", text);
  const std::string names[] = {std::string(10000, 'B'), "Bookman" + std::string(9993, ' ') + "x",
                               std::string("Bookman\0Light", 13)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.substr(0, 20));
    int32_t asc = 0, des = 0, und = 0, lh = 0;
    double ratio = 0;
    TPNDCalc::FontSettings(name, 4000, false, false, asc, des, und, lh, ratio);
    EXPECT_EQ(TPNDCalc::CalcTxtSize(text), fallback);
    const TPaintFace& face = PaintFace(name, false, false);
    ASSERT_TRUE(FaceValid(face));
    EXPECT_EQ(FaceFile(face), FaceFile(PaintFace("DejaVu Sans", false, false)));
  }
}

}  // namespace
}  // namespace pnd
