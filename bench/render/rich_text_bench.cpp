// A rich text of 5,000 words with 500 format changes in a 100 mm box: the parse and line model
// (BuildLines), the screen layout with the text measurement (Recalc) and the SVG export, beside
// QTextDocument laying out the same text as HTML at the same width.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

#include "document/base_label.h"
#include "render/render_startup.h"
#include "render/rich_text_component.h"

namespace {

using namespace pnd;

class TBenchLabel : public TPNDBaseLabel {};

void App() {
  static int argc = 1;
  static char name[] = "rich_text_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartupRender();
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

const char* const kWords[] = {"fresh", "apples", "milk", "bread", "cheese", "butter", "honey", "salt",
                              "flour", "rice", "beans", "olive", "oil", "sugar", "tea", "coffee"};

// The same text as mark-up and as HTML: every tenth word carries a format of its own.
void MakeText(std::string& aMarkup, std::string& aHtml) {
  for (int i = 0; i < 5000; ++i) {
    const std::string w = kWords[i % 16];
    if (!aMarkup.empty()) {
      aMarkup += ' ';
      aHtml += ' ';
    }
    if (i % 10 != 0) {
      aMarkup += w;
      aHtml += w;
      continue;
    }
    switch ((i / 10) % 4) {
      case 0: aMarkup += "<B>" + w + "</B>"; aHtml += "<b>" + w + "</b>"; break;
      case 1: aMarkup += "<I>" + w + "</I>"; aHtml += "<i>" + w + "</i>"; break;
      case 2:
        aMarkup += "<FC:C00000>" + w + "</FC>";
        aHtml += "<span style=\"color:#C00000\">" + w + "</span>";
        break;
      default:
        aMarkup += "<FS:5>" + w + "</FS>";
        aHtml += "<span style=\"font-size:5mm\">" + w + "</span>";
        break;
    }
  }
}

struct TFixture {
  TFixture() {
    App();
    MakeText(markup, html);
    doc = std::make_unique<TBenchLabel>();
    doc->BeginUpdate(true);
    item = &TPNDBaseItem::Create<TPNDRichText>(*doc, false);
    item->SetBase(1, 0, 0);
    item->SetBase(2, 100000, 2000000);
    item->CalcBounds();
    item->SetFontName("Liberation Sans");
    item->SetFontHeight(3.5f);
    item->SetText(markup);
    doc->EndUpdate();
  }
  std::string markup, html;
  std::unique_ptr<TBenchLabel> doc;
  TPNDRichText* item = nullptr;
};

TFixture& Fixture() {
  static TFixture f;
  return f;
}

void BM_RichTextBuildLines(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    f.item->BuildLines();
    benchmark::DoNotOptimize(f.item->Lines().size());
  }
}
BENCHMARK(BM_RichTextBuildLines)->Unit(benchmark::kMillisecond);

void BM_RichTextRecalc(benchmark::State& state) {
  TFixture& f = Fixture();
  f.item->BuildLines();
  for (auto _ : state) {
    f.item->Recalc(0);
    benchmark::DoNotOptimize(f.item->DrawSegments().size());
  }
}
BENCHMARK(BM_RichTextRecalc)->Unit(benchmark::kMillisecond);

void BM_RichTextWriteSVG(benchmark::State& state) {
  TFixture& f = Fixture();
  f.item->BuildLines();
  f.item->Recalc(0);
  for (auto _ : state) {
    std::vector<std::string> svg, defs;
    f.item->WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
    benchmark::DoNotOptimize(svg.size());
  }
}
BENCHMARK(BM_RichTextWriteSVG)->Unit(benchmark::kMillisecond);

// QTextDocument: the HTML parsed and laid out at 100 mm (at 96 dpi) in Liberation Sans 3.5 mm.
void BM_QTextDocumentLayout(benchmark::State& state) {
  TFixture& f = Fixture();
  const QString html = QString::fromStdString(f.html);
  QFont font("Liberation Sans");
  font.setPixelSize(13);
  for (auto _ : state) {
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setHtml(html);
    doc.setTextWidth(100.0 / 25.4 * 96.0);
    benchmark::DoNotOptimize(doc.documentLayout()->documentSize().height());
  }
}
BENCHMARK(BM_QTextDocumentLayout)->Unit(benchmark::kMillisecond);

}  // namespace
