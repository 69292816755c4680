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
  // A name that is not there counts as no file; one that cannot be read (a folder, links in a
  // loop, no permission) or holds no text raises, naming the file and the reason.
  if (NoSuchFile(aFilename)) return false;
  const std::string text = ReadUserTextFile(aFilename);
  if (aFormat == TQZLDiagramFormat::dgAuto) aFormat = DiagramFormatFromFileName(aFilename);
  return LoadFromDiagramText(text, aFormat);
}

bool TPNDBaseLabel::LoadFromDiagramText(const std::string& aText, TQZLDiagramFormat aFormat) {
  const TQZLDiagramLoader loader = DiagramLoader;
  return loader != nullptr && loader(*this, aText, aFormat);
}

}  // namespace pnd
