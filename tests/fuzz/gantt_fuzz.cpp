// Gantt texts: the first byte picks a first line ("Zumbar:Gantt:", "gantt", "@startgantt" or
// none), the rest is the text. The reader raises nothing but the colour error of the plain
// syntax, with a fixed today; the chart built from the text into a component document writes SVG
// that parses back as XML.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "component/component_startup.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "foundation/exceptions.h"
#include "import/gantt_parser.h"

namespace {

using namespace pnd;

void Require(bool ok) {
  if (!ok) std::abort();
}

TDateTime FixedToday() { return EncodeDateTime(2024, 6, 10); }

const char* const kFirstLines[] = {"Zumbar:Gantt:", "gantt", "@startgantt"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupComponent();
  SetGanttToday(&FixedToday);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text;
  if (data[0] < 3) text = std::string(kFirstLines[data[0]]) + "\n";
  text.append(reinterpret_cast<const char*>(data) + 1, size - 1);

  bool raised = false;
  TGanttParser parser;
  try {
    parser.Parse(text);
  } catch (const EConvertError&) {
    raised = true;
  }
  if (!raised) {
    for (const auto& task : parser.Elements()) Require(task->Progress() >= 0 && task->Progress() <= 100);
    try {
      parser.GetTotalCost();
    } catch (const ERangeError&) {
    }
  }

  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  try {
    const bool drawn = TPNDFactory::LoadGantt(*doc, text);
    Require(!raised);
    Require(drawn == !parser.Elements().empty());
  } catch (const EConvertError&) {
    Require(raised);
    return 0;
  } catch (const EPondari&) {
    // A paper size the measure refuses.
    return 0;
  }
  const std::string svg = doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false);
  pugi::xml_document xml;
  Require(static_cast<bool>(xml.load_buffer(svg.data(), svg.size())));
  return 0;
}
