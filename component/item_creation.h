// Item creation by type code: the one place that turns a stored item (a binary record or a JSON
// object) into an item of the kind's component class. Loading, pasting, re-creating a deleted
// item (undo and redo) and building print and preview copies all create through the two
// functions below, so that every item of a document is a component class that can paint.
//
// The type code is masked to its low seven bits (129 creates a point). Codes 0 and 30 to 127
// create nothing and read nothing beyond the code.
//
// The table lives in item_creation.cpp, one row per kind in type-code order:
//     Row<TPNDLine>(TQZLItemType::itLine, "line"),
// The component class derives from TComponentCreators (render/component_creators.h), which
// supplies its two creators.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "foundation/enums.h"

namespace pnd {

class TBinaryReader;
class TPNDBaseItem;
class TPNDBaseLabel;

// Reads the record's Int32 type code from aReader and creates the item from the rest of the
// record: a preview copy exactly for rdPreview, otherwise an item of the document's list. Returns
// nullptr for a code outside the table (the reader then stands after the code).
TPNDBaseItem* CreateItemFromStream(TPNDBaseLabel& aOwner, int32_t aVersion, TQZLReadType aReadType,
                                   TBinaryReader& aReader);

// Creates the item of the object's "Type" and reads it from the object; nullptr (nothing created)
// for a type outside the table, so that a loader skips the element.
TPNDBaseItem* CreateItemFromJson(TPNDBaseLabel& aOwner, int32_t aVersion, const nlohmann::ordered_json& aJson);

// The kind's name as messages give it ("polyline", "QR code").
const char* ItemKindName(TQZLItemType aType);

}  // namespace pnd
