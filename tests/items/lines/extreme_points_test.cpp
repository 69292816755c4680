// Lines, rectangles, arrow lines, polylines, arcs, polygons and Bezier curves read from records with points at the ends of the Int64 range:
// the points stay as stored, and bounds, hit tests, snapping, extents, the measured text layout and
// every writer run without an overflow (results saturate).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/measure.h"
#include "tests/items/lines/lines_fixture.h"
#include "tests/support/extreme_points.h"

namespace pnd {
namespace {

using test::TLinesLabel;

struct TKindSetup {
  const char* name;
  std::function<TPNDBaseItem&(TLinesLabel&)> make;
};

std::vector<TKindSetup> Setups() {
  std::vector<TKindSetup> setups{
      {"line", [](TLinesLabel& d) -> TPNDBaseItem& { return *d.NewLine(0, 0, 1000, 1000); }},
      {"open rectangle",
       [](TLinesLabel& d) -> TPNDBaseItem& {
         auto& r = static_cast<TPNDRectangle&>(*d.NewRectangle(0, 0, 1000, 1000));
         r.SetFilled(false);
         r.SetBaseRadio(2000);
         return r;
       }},
      {"filled rectangle", [](TLinesLabel& d) -> TPNDBaseItem& { return *d.NewRectangle(0, 0, 1000, 1000); }},
      {"bare arrow line", [](TLinesLabel& d) -> TPNDBaseItem& { return *d.NewArrowLine(0, 0, 1000, 1000); }},
      {"polyline with markers",
       [](TLinesLabel& d) -> TPNDBaseItem& {
         auto& p = d.Chain<TPNDPolyLine>({{0, 0}, {1, 1}, {2, 0}});
         p.SetFromType(TQZLTermType::ttFillArrow);
         p.SetToType(TQZLTermType::ttCircle);
         return p;
       }},
      {"arc with markers",
       [](TLinesLabel& d) -> TPNDBaseItem& {
         auto& a = d.Arc3(0, 0, 10, 10, 20, 0);
         a.SetFromType(TQZLTermType::ttArrow);
         a.SetToType(TQZLTermType::ttSquare);
         return a;
       }},
      {"filled polygon", [](TLinesLabel& d) -> TPNDBaseItem& { return d.Chain<TPNDPolygon>({{0, 0}, {1, 0}, {0, 1}}); }},
      {"filled Bezier curve",
       [](TLinesLabel& d) -> TPNDBaseItem& {
         auto& b = d.Chain<TPNDBezier>({{0, 0}, {1, 2}, {2, 2}, {3, 0}, {4, 1}});
         b.SetToType(TQZLTermType::ttArrow);
         return b;
       }},
      {"open Bezier curve",
       [](TLinesLabel& d) -> TPNDBaseItem& {
         auto& b = d.Chain<TPNDBezier>({{0, 0}, {1, 2}, {2, 2}, {3, 0}});
         b.SetFilled(false);
         b.SetFromType(TQZLTermType::ttArrow);
         return b;
       }},
  };
  // Arrow lines with both ends drawn and a measured text at every position (the middle one with
  // the line split around the text).
  for (int pos = 0; pos < EnumTraits<TQZLTextPos>::count; ++pos) {
    setups.push_back({"measured arrow line", [pos](TLinesLabel& d) -> TPNDBaseItem& {
                        auto& a = static_cast<TPNDArrowLine&>(*d.NewArrowLine(0, 0, 1000, 1000));
                        a.SetFromType(TQZLTermType::ttFillArrow);
                        a.SetToType(TQZLTermType::ttCircle);
                        a.SetSizeFrom(50);
                        a.SetSizeTo(50);
                        a.SetTextPos(static_cast<TQZLTextPos>(pos));
                        a.SetTextMeasure(true);
                        a.Recalc(2);
                        return a;
                      }});
  }
  return setups;
}

TEST(LinesAtExtremes, ReadMeasureHitSnapFitAndWriteWithoutOverflow) {
  for (int64_t scale : {int64_t{1}, int64_t{100000}}) {
    for (const TKindSetup& setup : Setups()) {
      for (const test::TExtremePair& pair : test::ExtremePairs()) {
        const std::string name = std::string(setup.name) + ", " + pair.name + ", scale " + std::to_string(scale);
        TLinesLabel doc;
        if (scale != 1) {
          doc.SetEditorMode(TQZLEditorMode::emDrawing);
          doc.Measure().SetDrawScale(scale);
        }
        TPNDBaseItem& item = setup.make(doc);
        test::PlaceAt(item, pair);
        const std::string record = test::Record(item);
        // Points 3 and 4 of an arrow line follow the text layout; the stored corners must stay.
        const TQZLPtoA corners{pair.a, pair.b};

        TPNDBaseItem& read = doc.ReadRecord(record);
        test::ExpectPoints(read, corners, name.c_str(), 2);
        test::ExerciseAtExtremes(read, name.c_str());
        TPNDBaseItem& pasted = doc.ReadRecord(record, 3200, TQZLReadType::rdPaste);
        test::ExerciseAtExtremes(pasted, name.c_str());

        // The document's extents and its SVG text over both.
        int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
        doc.CheckFit(minX, maxX, minY, maxY);
        EXPECT_FALSE(doc.SVG(TQZLExportSVG::svCurrentUnit, 1, true).empty()) << name;
      }
    }
  }
}

}  // namespace
}  // namespace pnd
