// Writes copy buffers for the paste target's seed corpus: one buffer for each item kind alone, one
// of every kind in a chosen order and one of boxes joined by every routing (committed in
// corpus/paste/), and on request one of a given number of shapes, too large to keep in the corpus:
//   paste_seeds <folder> [item count]
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "component/component_startup.h"
#include "tests/editing/inspector_document.h"

namespace {

using namespace pnd;

void WriteBuffer(const TPNDBaseLabel& aDoc, const std::string& aPath) {
  std::ofstream out(aPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(aDoc.CopyBuffer().data()),
            static_cast<std::streamsize>(aDoc.CopyBuffer().size()));
}

std::string KindName(const TPNDBaseItem& aItem) {
  const std::string id = TPNDBaseItem::DefaultID(aItem.ItemType(), 0);  // the name, then "000"
  return id.substr(0, id.size() - 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: paste_seeds <folder> [item count]\n");
    return 2;
  }
  const std::string folder = argv[1];
  StartupComponent();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  test::BuildEveryKind(*doc);
  for (int i = 0; i < doc->ItemsCount(); ++i) {
    doc->SetSelection(&doc->ItemAt(i), TQZLItemState::isSelected);
    doc->CopySelection();
    WriteBuffer(*doc, folder + "/kind_" + KindName(doc->ItemAt(i)));
  }
  // Backwards, every second item first: the buffer keeps the selection order.
  doc->ClearSelection(false);
  for (int i = doc->ItemsCount() - 1; i >= 0; i -= 2) doc->AddToSelection(&doc->ItemAt(i), false);
  for (int i = doc->ItemsCount() - 2; i >= 0; i -= 2) doc->AddToSelection(&doc->ItemAt(i), false);
  doc->CopySelection();
  WriteBuffer(*doc, folder + "/every_kind_chosen_order");

  // Four boxes joined by a connector of every routing, copied boxes first (where the copied ids
  // are free the paste keeps them) and connectors first (each read before its ends).
  auto chart = TPNDBaseLabel::Create<TPondariVCL>();
  std::vector<TPNDBaseItem*> boxes, links;
  for (int k = 0; k < 4; ++k)
    boxes.push_back(TPNDFactory::AddBaseFlow(*chart, 10000 + k * 40000, 10000 + (k % 2) * 30000, 25000, 12000,
                                             TQZLFlowType::ftProcess));
  for (int t = 0; t < 8; ++t) {
    const auto type = static_cast<TQZLinkType>(t);
    const std::vector<int64_t> bends =
        type == TQZLinkType::ltPolyline ? std::vector<int64_t>{45000, 16000, 45000, 46000} : std::vector<int64_t>{};
    links.push_back(TPNDFactory::AddBasePolyLink(*chart, boxes[t % 4]->InID(), boxes[(t + 1) % 4]->InID(),
                                                 static_cast<int16_t>(1 + t % 16), 15, type, bends));
  }
  for (bool boxesFirst : {true, false}) {
    chart->ClearSelection(false);
    for (const auto* part : boxesFirst ? std::array{&boxes, &links} : std::array{&links, &boxes})
      for (TPNDBaseItem* item : *part) chart->AddToSelection(item, false);
    chart->CopySelection();
    WriteBuffer(*chart, folder + (boxesFirst ? "/flow_chart_every_routing" : "/flow_chart_connectors_first"));
  }
  if (argc < 3) return 0;

  const long count = std::strtol(argv[2], nullptr, 10);
  auto many = TPNDBaseLabel::Create<TPondariVCL>();
  for (long i = 0; i < count; ++i) {
    const int64_t x = (i % 100) * 9000, y = (i / 100 % 100) * 9000;
    TPNDBaseItem* item = i % 3 == 0 ? many->NewRectangle(x, y, 5000, 4000)
                         : i % 3 == 1 ? many->NewLine(x, y, x + 6000, y + 3000)
                                      : many->NewCircle(x + 3000, y + 3000, 2500);
    many->AddToSelection(item, false);
  }
  many->CopySelection();
  WriteBuffer(*many, folder + "/many_" + std::to_string(count));
  return 0;
}
