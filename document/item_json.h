// JSON pieces shared by the item kinds' readers and writers.
#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"

namespace pnd {

// The colour object aKey of an item ({"R", "G", "B", "A"}); a missing object or component counts
// as 0, so a missing colour reads as transparent black.
TAlphaColor ItemJsonColor(const nlohmann::ordered_json& aObject, std::string_view aKey);

}  // namespace pnd
