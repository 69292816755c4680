// The two creators every component class offers, for item creation by type code: from a stream
// record (the type code already read; a preview copy exactly for rdPreview) and from a JSON object
// (never a preview copy). A component class T derives from TComponentCreators<T> to get them as
// T::CreateFromStream and T::CreateFromJson; the component's creation table (one row per type
// code, component/item_creation.cpp) calls them. Constructors that take more than the owner and
// the preview flag get kArgs after them (a dimension's kind until its record sets it).
#pragma once

#include <cstddef>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "document/base_label.h"
#include "document/item_base.h"

namespace pnd {

class TBinaryReader;

template <class T, auto... kArgs>
struct TComponentCreators {
  static T& CreateFromStream(TPNDBaseLabel& aOwner, int32_t aVersion, TQZLReadType aReadType,
                             TBinaryReader& aReader) {
    const size_t mark = aOwner.UndoMark();
    T& item = TPNDBaseItem::Create<T>(aOwner, aReadType == TQZLReadType::rdPreview, kArgs...);
    try {
      aOwner.BeforeReadRecord(item);
      item.ReadData(aVersion, aReader, aReadType);
    } catch (...) {
      aOwner.DiscardItem(&item, mark);  // a refused record leaves no half-read item behind
      throw;
    }
    aOwner.SettleReadItem(item, true);
    return item;
  }
  static T& CreateFromJson(TPNDBaseLabel& aOwner, int32_t aVersion, const nlohmann::ordered_json& aJson) {
    const size_t mark = aOwner.UndoMark();
    T& item = TPNDBaseItem::Create<T>(aOwner, false, kArgs...);
    try {
      item.ReadJson(aVersion, aJson);
    } catch (...) {
      aOwner.DiscardItem(&item, mark);
      throw;
    }
    aOwner.SettleReadItem(item);
    return item;
  }
};

}  // namespace pnd
