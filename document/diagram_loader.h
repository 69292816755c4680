// The document's entry to text diagrams (Mermaid, PlantUML, Gantt). The document only reads the
// text; drawing it needs the item factory, a higher layer, which registers its loader at start-up.
// Without a registered loader a document cannot load diagrams and LoadFromDiagramText answers
// False.
#pragma once

#include <string>

#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;

// Replaces aOwner's content with the diagram of aText; True when the document then holds items.
using TQZLDiagramLoader = bool (*)(TPNDBaseLabel& aOwner, const std::string& aText, TQZLDiagramFormat aFormat);

// The loader every document hands its diagram texts to; nullptr until one is registered. One per
// process, set at start-up, before any document exists.
extern TQZLDiagramLoader DiagramLoader;

// Stores aLoader in DiagramLoader; the last call wins.
void RegisterDiagramLoader(TQZLDiagramLoader aLoader);

// The text of a diagram file as UTF-8, read as every text file a user brings is read
// (UserTextFileAsUtf8: a byte-order mark decides; unmarked bytes are UTF-8 when valid, else
// Windows-1252, or UTF-16 when NUL bytes say so). Bytes that are no text raise EConvertError.
std::string DiagramFileText(const std::string& aBytes);

}  // namespace pnd
