// Texts and paragraphs read from records with points at the ends of the Int64 range, at every
// alignment and quarter turn, with paddings and a large drawing scale: the stored anchor stays,
// and layout, bounds, hit tests, snapping, extents and every writer run without an overflow.
#include <string>

#include <gtest/gtest.h>

#include "foundation/binary_stream.h"
#include "tests/items/text/text_fixture.h"
#include "tests/support/extreme_points.h"

namespace pnd {
namespace {

using test::TTextLabel;

std::string RecordBody(const TPNDBaseItem& aItem) {
  TBinaryWriter w;
  aItem.WriteData(w);
  return w.Bytes().substr(4);  // without the type code, as the loaders pass it on
}

template <class T>
T& Read(TTextLabel& doc, const std::string& aBody, TQZLReadType aReadType) {
  TBinaryReader r(aBody);
  T& item = T::CreateFromStream(doc, 3200, aReadType, r);
  doc.Flush();
  return item;
}

// Runs aCheck for every case at scale 1 and at a large drawing scale, on a fresh document.
template <class F>
void ForEveryCase(F&& aCheck) {
  for (int64_t scale : {int64_t{1}, int64_t{100000}}) {
    for (int angle = 0; angle < EnumTraits<TQZLAngle>::count; ++angle) {
      for (int h = 0; h < EnumTraits<TQZLHorzAlign>::count; ++h) {
        for (const test::TExtremePair& pair : test::ExtremePairs()) {
          TTextLabel doc;
          if (scale != 1) {
            doc.SetEditorMode(TQZLEditorMode::emDrawing);
            doc.Measure().SetDrawScale(scale);
          }
          const std::string name = std::string(pair.name) + ", angle " + std::to_string(angle) + ", align " +
                                   std::to_string(h) + ", scale " + std::to_string(scale);
          aCheck(doc, pair, static_cast<TQZLAngle>(angle), static_cast<TQZLHorzAlign>(h), name);
        }
      }
    }
  }
}

TEST(TextsAtExtremes, TextReadLayoutHitAndWriteWithoutOverflow) {
  ForEveryCase([](TTextLabel& doc, const test::TExtremePair& pair, TQZLAngle angle, TQZLHorzAlign h,
                  const std::string& name) {
    for (int v = 0; v < EnumTraits<TQZLVertAlign>::count; ++v) {
      TPNDText& t = doc.Text(0, 0);
      t.SetText("Extreme");
      t.SetHorzAlign(h);
      t.SetVertAlign(static_cast<TQZLVertAlign>(v));
      t.SetAngle(angle);
      t.SetPaddingX(2);
      t.SetPaddingY(1);
      t.SetPenWidth(0.5f);
      test::PlaceAt(t, pair);
      const std::string body = RecordBody(t);
      const std::string caseName = name + ", vertical " + std::to_string(v);

      // Bounds come out ordered at every angle and scale (turned boxes keep 64-bit sizes).
      const bool ordered = true;
      TPNDText& read = Read<TPNDText>(doc, body, TQZLReadType::rdNormal);
      test::ExpectPoints(read, {pair.a}, caseName.c_str(), 1);
      test::ExerciseAtExtremes(read, caseName.c_str(), ordered);
      test::ExerciseAtExtremes(Read<TPNDText>(doc, body, TQZLReadType::rdPaste), caseName.c_str(), ordered);

      // Bound to data with a display width: the shown box, the width handle and its hit test, a
      // drag of the handle and the clamp of a move.
      read.SetData(TQZLFillType::ftField, "~Name", "");
      doc.Flush();
      read.SetDispWidth(read.MeasuredWidth() / 2);
      doc.Flush();
      read.GetDisplayBoundsRect();
      for (const TQZLPto& at : {pair.a, pair.b, TQZLPto{test::kInt64Max, test::kInt64Min}}) {
        read.PickDispWidthHandle(at.bX, at.bY, 500);
        int64_t dx = test::kInt64Max, dy = test::kInt64Min;
        read.CheckMoveBase(dx, dy, TQZLMoveOpt::moAll);
        read.SetDispWidthFromMouse(at.bX, at.bY);
      }
    }
    int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
    doc.CheckFit(minX, maxX, minY, maxY);
    EXPECT_FALSE(doc.SVG(TQZLExportSVG::svCurrentUnit, 1, true).empty());
  });
}

TEST(TextsAtExtremes, ParagraphReadLayoutHitAndWriteWithoutOverflow) {
  ForEveryCase([](TTextLabel& doc, const test::TExtremePair& pair, TQZLAngle angle, TQZLHorzAlign h,
                  const std::string& name) {
    TPNDParagraph& p = doc.Para(0, 0, 50000, 20000);
    p.SetText("Extreme paragraph\nsecond line");
    p.SetHorzAlign(h);
    p.SetAngle(angle);
    p.SetPaddingX(2);
    p.SetPaddingY(1);
    test::PlaceAt(p, pair);
    const std::string body = RecordBody(p);

    TPNDParagraph& read = Read<TPNDParagraph>(doc, body, TQZLReadType::rdNormal);
    test::ExpectPoints(read, {pair.a, pair.b}, name.c_str());
    test::ExerciseAtExtremes(read, name.c_str());
    test::ExerciseAtExtremes(Read<TPNDParagraph>(doc, body, TQZLReadType::rdPaste), name.c_str());
    int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
    doc.CheckFit(minX, maxX, minY, maxY);
    EXPECT_FALSE(doc.SVG(TQZLExportSVG::svCurrentUnit, 1, true).empty());
  });
}

}  // namespace
}  // namespace pnd
