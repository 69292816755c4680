// What the print and export benchmarks share: the component's services started once beside the
// GUI application, files in the temporary folder, a drawing of one long paragraph, and a run
// printed by the engine's painters straight into a plain QPrinter (Qt alone).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "bench/render/bench_app.h"
#include "component/component_startup.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "render/draw_context.h"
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

// ---- Qt alone: the engine's painters on a plain device ----

// The context of a pass whose painters convert the model's base points at the device resolution,
// as the jobs set it.
inline void ModelResolution(TPNDDraw& drw) {
  const long double divisor = drw.BaseDivisor();
  drw.BDpix = static_cast<double>(drw.Dpix / divisor);
  drw.BDpiy = static_cast<double>(drw.Dpiy / divisor);
}

// The base points from the sheet's corner to cell aIndex (1-based) of a row or column.
inline int64_t CellOffset(const TPNDMeasure& aMeasure, TQZLMeasureType aMargin, TQZLMeasureType aSize,
                          TQZLMeasureType aGap, int32_t aIndex) {
  return aMeasure.GetSize(aMargin, false) +
         (aMeasure.GetSize(aSize, false) + aMeasure.GetSize(aGap, false)) * std::max<int64_t>(aIndex - 1, 0);
}

inline int32_t Pixels(int64_t aBase, int32_t aDpi) {
  return static_cast<int32_t>(std::nearbyint(static_cast<long double>(aBase * aDpi) / 25400.0L));
}

// The whole run printed into the PDF file aFile through a plain high-resolution QPrinter: the
// run planned, the paper set up and every label's printable items printed as the print job does.
inline void PrintPlain(TPondariVCL& aDoc, const std::string& aFile) {
  using M = TQZLMeasureType;
  aDoc.CheckPrintData();
  aDoc.RecalcBeforeOutput();
  const TPNDMeasure& m = aDoc.Measure();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(aFile));
  printer.setFullPage(true);
  const int64_t paperW = m.GetSize(M::mtPaperWidth, false), paperH = m.GetSize(M::mtPaperHeight, false);
  const bool landscape = paperH < paperW;
  const double shortSide = std::nearbyint((landscape ? paperH : paperW) / 100.0) / 10.0;
  const double longSide = std::nearbyint((landscape ? paperW : paperH) / 100.0) / 10.0;
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(),
                                              QPageSize::ExactMatch),
                                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setDocName(QString::fromStdString(m.LabelName()));
  QPainter painter(&printer);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsPrint, aDoc);
  ModelResolution(drw);
  TPNDBasePrintInfo& info = aDoc.PrintInfo();
  int32_t row = info.FirstRow(), column = info.FirstCol();
  while (info.CurrentPage() <= info.PagesToPrint() && info.CurrentLabel() <= info.LabelsToPrint()) {
    if (row > m.Rows()) {
      info.SetCurrentPage(info.CurrentPage() + 1);
      row = column = 1;
      if (info.CurrentPage() <= info.PagesToPrint()) printer.newPage();
      continue;
    }
    drw.DY = Pixels(CellOffset(m, M::mtMarginTop, M::mtLabelHeight, M::mtGapVert, row), drw.Dpiy);
    for (; column <= m.Columns() && info.CurrentLabel() <= info.LabelsToPrint(); ++column) {
      drw.DX = Pixels(CellOffset(m, M::mtMarginLeft, M::mtLabelWidth, M::mtGapHorz, column), drw.Dpix);
      aDoc.PrintBackImage(drw);
      for (int i = 0; i < aDoc.ItemsCount(); ++i) {
        TPNDBaseItem& item = aDoc.ItemAt(i);
        if (item.HasOption(TQZLayerOp::lopPrint)) item.PrintElement(drw);
      }
      aDoc.NextData();
      info.SetCurrentLabel(info.CurrentLabel() + 1);
    }
    column = 1;
    ++row;
  }
}

}  // namespace pnd::bench
