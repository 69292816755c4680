// The two creators every component class offers, for item creation by type code: from a stream
// record (the type code already read; a preview copy exactly for rdPreview) and from a JSON object
// (never a preview copy). A component class T derives from TComponentCreators<T> to get them as
// T::CreateFromStream and T::CreateFromJson; the component's creation table (one row per type
// code, component/item_creation.cpp) calls them.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "document/item_base.h"

namespace pnd {

class TBinaryReader;

template <class T>
struct TComponentCreators {
  static T& CreateFromStream(TPNDBaseLabel& aOwner, int32_t aVersion, TQZLReadType aReadType,
                             TBinaryReader& aReader) {
    T& item = TPNDBaseItem::Create<T>(aOwner, aReadType == TQZLReadType::rdPreview);
    item.ReadData(aVersion, aReader, aReadType);
    return item;
  }
  static T& CreateFromJson(TPNDBaseLabel& aOwner, int32_t aVersion, const nlohmann::ordered_json& aJson) {
    T& item = TPNDBaseItem::Create<T>(aOwner, false);
    item.ReadJson(aVersion, aJson);
    return item;
  }
};

}  // namespace pnd
