// One label of texts exported as an XPS package and as a PDF, in faces whose files range from
// under a megabyte (DejaVu Sans) to tens of megabytes (the CJK collections, CFF outlines): each
// face is embedded as a subset of the glyphs drawn, so the export's time and size follow what is
// drawn, not the size of the face files. Each from the call to the joined end.
// Counters: the package's bytes and the bytes of the face files its texts are drawn from.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <QDir>

#include "bench/render/bench_app.h"
#include "component/component_startup.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/paint_fonts.h"
#include "render/text_components.h"
#include "render/text_shape.h"

namespace {

using namespace pnd;

struct TText {
  const char* family;
  const char* text;
};

struct TFacePage {
  const char* name;
  std::vector<TText> texts;
};

const std::vector<TFacePage>& FacePages() {
  static const std::vector<TFacePage> pages = {
      {"DejaVu Sans, 1 character", {{"DejaVu Sans", "A"}}},
      {"Noto Sans CJK SC, 1 character", {{"Noto Sans CJK SC", "\xE4\xB8\xAD"}}},
      {"DejaVu Sans, Liberation Sans and Serif, 20 characters",
       {{"DejaVu Sans", "Product name"}, {"Liberation Sans", "Label 42"}, {"Liberation Serif", "Box"}}},
      {"three CJK faces, 20 characters",
       {{"Noto Sans CJK SC", "\xE4\xB8\xAD\xE6\x96\x87\xE4\xBA\xA7\xE5\x93\x81\xE5\x90\x8D\xE7\xA7\xB0"},
        {"Noto Serif CJK JP", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xA3\xBD\xE5\x93\x81"},
        {"Noto Sans CJK KR", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEC\xA0\x9C\xED\x92\x88"}}},
  };
  return pages;
}

void Start() {
  bench::App();
  static const bool started = [] {
    StartupComponent();
    return true;
  }();
  static_cast<void>(started);
}

int64_t MM(double v) { return static_cast<int64_t>(v * 1000 + 0.5); }

void BM_ExportFacePage(benchmark::State& state) {
  Start();
  const TFacePage& page = FacePages()[static_cast<size_t>(state.range(0))];
  const bool xps = state.range(1) == 1;
  state.SetLabel(std::string(xps ? "XPS: " : "PDF: ") + page.name);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(100, 40);
  doc->Measure().SetLabelSizeMM(100, 40);
  doc->Measure().SetMarginLeft(0);
  doc->Measure().SetMarginTop(0);
  std::set<std::string> files;
  double y = 4;
  for (const TText& t : page.texts) {
    auto* item = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(y)));
    item->SetFontName(t.family);
    item->SetText(t.text);
    y += 11;
    if (const TShapeFace* face = FaceShape(PaintFace(t.family, false, false)))
      for (const TShapedRun& run : ShapeText(t.text, face)->runs) files.insert(run.face->file);
  }
  doc->RecalcQueued();
  doc->CheckPrintData();
  const std::string file = QDir::tempPath().toStdString() + "/face_export_bench" + (xps ? ".xps" : ".pdf");
  for (auto _ : state) {
    doc->ExportDoc(xps ? TQZLExport::exXPS : TQZLExport::exPDF, file, 1, 1, 80, false, false, false);
    doc->WaitIdle();
  }
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  uintmax_t faceBytes = 0;
  for (const std::string& f : files) faceBytes += std::filesystem::file_size(f);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  state.counters["face_file_bytes"] = static_cast<double>(faceBytes);
}
BENCHMARK(BM_ExportFacePage)->ArgsProduct({{0, 1, 2, 3}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
