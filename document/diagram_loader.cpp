#include "document/diagram_loader.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "document/base_label.h"
#include "foundation/file_read.h"
#include "foundation/text_file.h"
#include "import/diagram_parsers.h"

namespace pnd {

TQZLDiagramLoader DiagramLoader = nullptr;

void RegisterDiagramLoader(TQZLDiagramLoader aLoader) { DiagramLoader = aLoader; }

std::string DiagramFileText(const std::string& aBytes) { return UserTextFileAsUtf8(aBytes); }

bool TPNDBaseLabel::LoadFromDiagram(const std::string& aFilename, TQZLDiagramFormat aFormat) {
  // A folder or a name that is not there counts as no file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(aFilename, ec)) return false;
  const std::string text = DiagramFileText(ReadWholeFile(aFilename));
  if (aFormat == TQZLDiagramFormat::dgAuto) aFormat = DiagramFormatFromFileName(aFilename);
  return LoadFromDiagramText(text, aFormat);
}

bool TPNDBaseLabel::LoadFromDiagramText(const std::string& aText, TQZLDiagramFormat aFormat) {
  const TQZLDiagramLoader loader = DiagramLoader;
  return loader != nullptr && loader(*this, aText, aFormat);
}

}  // namespace pnd
