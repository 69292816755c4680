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

// The text of a diagram file as UTF-8: a UTF-16 byte-order mark selects UTF-16; otherwise the
// bytes are taken as UTF-8 (a UTF-8 byte-order mark dropped) when they are valid UTF-8, and as
// Windows-1252 when they are not.
std::string DiagramFileText(const std::string& aBytes);

}  // namespace pnd
