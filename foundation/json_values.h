// Typed reads of the members of a JSON object, as the document readers use them. A missing member
// (or a null one, or a parent that is not an object) reads as 0, false, the empty text or an empty
// object and never throws; a member of the wrong kind, or a number outside the target's range,
// raises EConvertError naming the member, so that a malformed file fails with a clear message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace pnd {

// The member itself, or a null value when it is absent.
const nlohmann::ordered_json& JsonMember(const nlohmann::ordered_json& aObject, std::string_view aKey);
bool JsonHas(const nlohmann::ordered_json& aObject, std::string_view aKey);

// A floating-point member is rounded half to even.
int64_t JsonInt64(const nlohmann::ordered_json& aObject, std::string_view aKey);
int32_t JsonInt32(const nlohmann::ordered_json& aObject, std::string_view aKey);
int16_t JsonInt16(const nlohmann::ordered_json& aObject, std::string_view aKey);
double JsonDouble(const nlohmann::ordered_json& aObject, std::string_view aKey);
// A Single member. JSON has no text for a value that is not finite: the library writes it as null,
// and a null member reads back as not a number, as stored (an absent one as 0).
float JsonSingle(const nlohmann::ordered_json& aObject, std::string_view aKey);
bool JsonBool(const nlohmann::ordered_json& aObject, std::string_view aKey);
std::string JsonString(const nlohmann::ordered_json& aObject, std::string_view aKey);

// The text of aValue exactly as dump() writes it (compact, or indented with one tab per level),
// but with plain ASCII strings copied in runs instead of decoded byte by byte: an embedded picture's
// Base64 text runs to megabytes. Raises what dump() raises for invalid UTF-8.
std::string JsonText(const nlohmann::ordered_json& aValue, bool aPretty);

}  // namespace pnd
