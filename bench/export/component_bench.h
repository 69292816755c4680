// What the print and export benchmarks share: the component's services started once beside the
// GUI application, files in the temporary folder, and a drawing of one long paragraph.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QDir>

#include "bench/render/bench_app.h"
#include "component/component_startup.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/text_components.h"

namespace pnd::bench {

inline void StartComponent() {
  App();
  static const bool started = [] {
    StartupComponent();
    return true;
  }();
  static_cast<void>(started);
}

// A file aName of the benchmark aBench in the temporary folder.
inline std::string Scratch(const std::string& aBench, const std::string& aName) {
  return QDir::tempPath().toStdString() + "/" + aBench + "_" + aName;
}

// A drawing whose one paragraph, aWidthMM by aHeightMM at 5 mm from the page's corner, holds aText
// in aFontMM characters of aFamily (and the faces it falls back to); the page 10 mm larger. The run
// is planned.
inline std::unique_ptr<TPondariVCL> ParagraphDrawing(const std::string& aText, float aWidthMM, float aHeightMM,
                                                     float aFontMM, const std::string& aFamily = "Liberation Sans") {
  StartComponent();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(aWidthMM + 10, aHeightMM + 10);
  doc->Measure().SetLabelSizeMM(aWidthMM + 10, aHeightMM + 10);
  doc->BeginUpdate(true);
  auto& p = dynamic_cast<TPNDParagraph&>(*doc->NewParagraph(
      5000, 5000, static_cast<int64_t>(aWidthMM * 1000), static_cast<int64_t>(aHeightMM * 1000)));
  p.SetFontName(aFamily);
  p.SetFontHeight(aFontMM);
  p.SetText(aText);
  doc->EndUpdate();
  doc->CheckPrintData();
  return doc;
}

// Whether the paragraph (the drawing's first item) shows the whole of its text in its lines.
inline bool ParagraphHoldsText(const TPondariVCL& aDoc) {
  const auto& p = dynamic_cast<const TPNDParagraph&>(aDoc.ItemAt(0));
  const TQZLTxtInf& last = p.TxtPoints().back();
  return static_cast<int64_t>(last.txF) + last.txT - 1 == QString::fromStdString(p.Text()).size();
}

}  // namespace pnd::bench
