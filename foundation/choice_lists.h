// Fixed texts of data-bound items and of the property inspector: the one-character markers that
// show the source of a bound value in front of its name, and the choice lists that inspector
// fields and dialogs offer for enumerated properties.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/enums.h"

namespace pnd {

// The marker shown in front of a bound name: "~" dataset field, "@" counters and counted
// sources, "{" JSON, "^" CSV, "?" question, "=" value list; empty for ftNone and ftImg64 (and for
// any value outside the enumeration).
std::string_view SymFillMarker(TQZLFillType aType);

// The marker followed by aName. ftImg64 gives the bare name.
std::string MakeSymFillName(std::string_view aName, TQZLFillType aType);

// Replaces the content of aStrings by the entries of the list, in enumeration order. Entries
// that name a catalogue text are looked up at the time of the call, so a loaded language file
// shows. Lists the document fills itself (layers, fonts, fields, dimension styles) come back
// empty.
void FillPropList(TQZListProp aList, std::vector<std::string>& aStrings);

}  // namespace pnd
