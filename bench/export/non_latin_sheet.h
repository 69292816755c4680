// The non-Latin label sheet of the print-run benchmarks: an A4 sheet of 3 x 7 labels, each a frame,
// a Devanagari and an Arabic text and a picture, the texts bound to a CSV file whose every record
// differs (its number in both texts). Both texts are set in Liberation Sans, as a user who types
// them leaves it: their faces are found by fallback. The CSV file and the picture are written
// into the benchmark's scratch files.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <QImage>

#include "bench/export/component_bench.h"
#include "tests/component/print_sheet.h"

namespace pnd::bench {

inline std::unique_ptr<TPondariVCL> NonLatinSheet(int aLabels, const std::string& aBench) {
  StartComponent();
  auto doc = test::EmptySheet();
  doc->Measure().SetLabelName("Non-Latin labels");
  const std::string csv = Scratch(aBench, "records.csv"), picture = Scratch(aBench, "picture.png");
  {
    std::string text = "\xEF\xBB\xBFHindi;Arabic\r\n";
    for (int i = 1; i <= aLabels; ++i) {
      const std::string n = std::to_string(i);
      text += "उत्पाद संख्या " + n + " हिन्दी;" + "منتج رقم " + n + " عربي\r\n";
    }
    std::ofstream(csv, std::ios::binary) << text;
  }
  QImage image(96, 96, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(40 + x * 2, 80 + y, 160 - x));
  image.save(QString::fromStdString(picture));
  test::BindCsvFile(*doc, csv);
  doc->BeginUpdate(true);
  TPNDFactory::AddBaseRectangle(*doc, test::SheetMM(1), test::SheetMM(1), test::SheetMM(68), test::SheetMM(40));
  for (const auto& [field, y] : {std::pair{"{Hindi", 5.0}, std::pair{"{Arabic", 15.0}}) {
    TPNDText& text = *TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(y));
    text.SetFontName("Liberation Sans");
    text.SetFontHeight(3.5f);
    text.SetData(TQZLFillType::ftNone, field, "");
  }
  TPNDFactory::AddBaseImage(*doc, test::SheetMM(48), test::SheetMM(22), test::SheetMM(18), test::SheetMM(16), picture);
  doc->EndUpdate();
  return doc;
}

}  // namespace pnd::bench
