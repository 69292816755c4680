// PlantUML texts: the first byte picks a start tag for the first line (or none), the rest is the
// text. The PlantUML reader never raises; with the raise flag only EQZLDiagramParseError leaves
// ParseDiagram; the model keeps the invariants of every diagram reader; StripBrackets trims.
#include <cstdint>
#include <string>

#include "diagram_model_checks.h"
#include "import/diagram_parsers.h"

namespace {

using namespace pnd;
using pnd::fuzz::CheckModel;
using pnd::fuzz::CheckParse;
using pnd::fuzz::Require;

const char* const kStartTags[] = {
    "@startuml",   "@startmindmap", "@startwbs",  "@startchronology", "@startjson", "@startyaml",
    "@startsalt",  "@startebnf",    "@startregex", "@startfiles",     "@startditaa", "@startchen",
    "@startgantt",
};
constexpr size_t kStartTagCount = sizeof(kStartTags) / sizeof(kStartTags[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text;
  if (data[0] < kStartTagCount) text = std::string(kStartTags[data[0]]) + "\n";
  text.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckParse(text, TQZLDiagramFormat::dgPlantUML);

  // The reader alone appends to a model and raises nothing.
  TPNDDiagramModel model;
  TPNDPlantUMLParser::Parse(text, model);
  TPNDPlantUMLParser::Parse(text, model);
  if (!model.Nodes().empty() || !model.Participants().empty()) CheckModel(model, SplitDiagramLines(text).size());

  const std::string stripped = TPNDPlantUMLParser::StripBrackets(text);
  Require(stripped.empty() || (static_cast<unsigned char>(stripped.front()) > 32 &&
                               static_cast<unsigned char>(stripped.back()) > 32));
  return 0;
}
