// Labels of texts in faces whose files range from under a megabyte (DejaVu, Liberation) to tens
// of megabytes (the CJK collections, CFF outlines), for the export tests and benchmarks: what an
// exported file embeds of a face follows the glyphs drawn, not the size of the face's file.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/paint_fonts.h"
#include "render/text_components.h"
#include "render/text/text_shape.h"

namespace pnd::test {

struct TFaceText {
  const char* family;
  const char* text;
};

struct TFacePage {
  const char* name;
  std::vector<TFaceText> texts;
};

inline const std::vector<TFacePage>& FacePages() {
  static const std::vector<TFacePage> pages = {
      {"DejaVu Sans, 1 character", {{"DejaVu Sans", "A"}}},
      {"Noto Sans CJK SC, 1 character", {{"Noto Sans CJK SC", "\xE4\xB8\xAD"}}},  // 中
      {"three Latin faces, 20 characters",
       {{"DejaVu Sans", "Product name"}, {"Liberation Sans", "Label 42"}, {"Liberation Serif", "Box"}}},
      {"three CJK faces, 20 characters",
       {{"Noto Sans CJK SC", "\xE4\xB8\xAD\xE6\x96\x87\xE4\xBA\xA7\xE5\x93\x81\xE5\x90\x8D\xE7\xA7\xB0"},  // 中文产品名称
        {"Noto Serif CJK JP", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xA3\xBD\xE5\x93\x81"},  // 日本語の製品
        {"Noto Sans CJK KR", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEC\xA0\x9C\xED\x92\x88"}},  // 한국어 제품
      },
  };
  return pages;
}

// A 100 x 40 mm label with the page's texts one under the other, each in its family; aFaces
// gets the faces (file, index in the file) whose outlines draw them.
inline std::unique_ptr<TPondariVCL> FacePageDocument(const TFacePage& aPage,
                                                     std::set<std::pair<std::string, int>>& aFaces) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(100, 40);
  doc->Measure().SetLabelSizeMM(100, 40);
  doc->Measure().SetMarginLeft(0);
  doc->Measure().SetMarginTop(0);
  int64_t y = 4000;
  for (const TFaceText& t : aPage.texts) {
    auto* item = dynamic_cast<TPNDText*>(doc->NewText(5000, y));
    item->SetFontName(t.family);
    item->SetText(t.text);
    y += 11000;
    if (const TShapeFace* face = FaceShape(PaintFace(t.family, false, false)))
      for (const TShapedRun& run : ShapeText(t.text, face)->runs) aFaces.emplace(run.face->file, run.face->index);
  }
  doc->RecalcQueued();
  return doc;
}

}  // namespace pnd::test
