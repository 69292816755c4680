// Barcodes read from records with their anchor at the ends of the Int64 range, at every alignment
// and quarter turn, filled or not, at full size and at a large drawing scale: the stored anchor
// stays, and sizing, bounds, hit tests, snapping, extents and every writer run without an overflow
// (the far corner stops at the bound).
#include <string>

#include <gtest/gtest.h>

#include "barcode_item_fixture.h"
#include "tests/support/extreme_points.h"

namespace pnd {
namespace {

using test::kInt64Max;

TEST(BarcodeAtExtremes, ReadSizeHitSnapFitAndWriteWithoutOverflow) {
  for (int64_t scale : {int64_t{1}, int64_t{100000}}) {
    for (int angle = 0; angle < EnumTraits<TQZLAngle>::count; ++angle) {
      for (int h = 0; h < EnumTraits<TQZLHorzAlign>::count; ++h) {
        for (const test::TExtremePair& pair : test::ExtremePairs()) {
          const std::string name = std::string(pair.name) + ", angle " + std::to_string(angle) + ", align " +
                                   std::to_string(h) + ", scale " + std::to_string(scale);
          test::TBarcodeLabel doc;
          if (scale != 1) {
            doc.SetEditorMode(TQZLEditorMode::emDrawing);
            doc.Measure().SetDrawScale(scale);
          }
          TPNDBarcode& code = doc.AddBarcode(10, 20, "PONDARI-42", TQZLBarType::btCODE39);
          code.SetHorzAlign(static_cast<TQZLHorzAlign>(h));
          code.SetAngle(static_cast<TQZLAngle>(angle));
          code.SetFilled(angle % 2 == 0);
          code.SetPaddingY(1);
          code.Recalc(2);
          test::PlaceAt(code, pair);
          const std::string record = test::DataRecord(code);

          // Bounds come out ordered at every angle and scale (turned boxes keep 64-bit sizes).
          const bool ordered = true;
          TPNDBarcode& read = doc.Load(record);
          test::ExpectPoints(read, {pair.a}, name.c_str(), 1);
          test::ExerciseAtExtremes(read, name.c_str(), ordered);
          // Sized from its anchor: the far corner lies a code's size further on, or at the bound.
          if (pair.a.bX == kInt64Max) { EXPECT_EQ(read.GetPoint(2).bX, kInt64Max) << name; }
          if (pair.a.bY == kInt64Max) { EXPECT_EQ(read.GetPoint(2).bY, kInt64Max) << name; }
          read.RotateLeft();
          read.RotateRight();
          test::ExerciseAtExtremes(doc.Load(record, TQZLReadType::rdPaste), name.c_str(), ordered);

          int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
          doc.CheckFit(minX, maxX, minY, maxY);
          EXPECT_FALSE(doc.SVG(TQZLExportSVG::svCurrentUnit, 1, true).empty()) << name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pnd
