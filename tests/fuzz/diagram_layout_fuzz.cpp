// Diagram texts drawn into a fresh flow-chart document: the first byte picks the syntax (automatic,
// Mermaid or PlantUML), the rest is the text for LoadFromDiagramText. The update bracket is
// closed afterwards whatever happened; a drawing has one box per node and one connector per edge
// between nodes (two boxes per participant for a sequence chart) as ParseDiagram of the same text
// gives them; a refused drawing leaves the document empty; the SVG parses back as XML.
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "component/component_startup.h"
#include "component/diagram_layouts.h"
#include "component/pondari_vcl.h"
#include "foundation/exceptions.h"
#include "import/diagram_parsers.h"
#include "import/gantt_parser.h"
#include "render/chart_components.h"
#include "render/line_components.h"
#include "tests/fuzz/fuzz_require.h"

namespace {

using namespace pnd;

TDateTime FixedToday() { return EncodeDateTime(2024, 6, 10); }

template <class T>
size_t CountOf(const TPNDBaseLabel& aDoc) {
  size_t n = 0;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) n += dynamic_cast<const T*>(&aDoc.ItemAt(i)) != nullptr;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupComponent();
  SetGanttToday(&FixedToday);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto format = static_cast<TQZLDiagramFormat>(data[0] % 3);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetEditorMode(TQZLEditorMode::emFlowChart);
  const bool gantt = IsGanttDiagramText(text);
  bool drawn = false, refused = false;
  try {
    drawn = doc->LoadFromDiagramText(text, format);
  } catch (const ERangeError&) {
    // Too large for the paper: refused before anything changed.
    refused = true;
    PND_FUZZ_REQUIRE(doc->ItemsCount() == 0);
  } catch (const EConvertError&) {
    PND_FUZZ_REQUIRE(gantt);  // a colour the Gantt syntax cannot read
    refused = true;
  } catch (const EPondari&) {
    PND_FUZZ_REQUIRE(gantt);  // a paper size the measure refuses
    refused = true;
  }
  PND_FUZZ_REQUIRE(!doc->Update());

  if (!gantt && !refused) {
    const auto model = ParseDiagram(text, format);
    if (model->Kind() == TQZLDiagramKind::dkSequence) {
      PND_FUZZ_REQUIRE(drawn == !model->Participants().empty());
      PND_FUZZ_REQUIRE(CountOf<TPNDLine>(*doc) == model->Participants().size());
      PND_FUZZ_REQUIRE(CountOf<TPNDRectangle>(*doc) >= 2 * model->Participants().size());
    } else {
      size_t edges = 0;
      for (const auto& e : model->Edges())
        edges += model->NodeIndexOf(e.FromID) >= 0 && model->NodeIndexOf(e.ToID) >= 0;
      PND_FUZZ_REQUIRE(drawn == !model->Nodes().empty());
      PND_FUZZ_REQUIRE(CountOf<TPNDFlow>(*doc) == model->Nodes().size());
      PND_FUZZ_REQUIRE(CountOf<TPNDLink>(*doc) == (drawn ? edges : 0));
    }
  }

  const std::string svg = doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false);
  pugi::xml_document xml;
  PND_FUZZ_REQUIRE(static_cast<bool>(xml.load_buffer(svg.data(), svg.size())));
  return 0;
}
