/*
 * Turns the JSON answers of two place searches into one latitude and longitude. Each reader parses
 * the text without exceptions, checks the shape down to the first hit and fetches its numbers
 * through shared helpers that raise EConvertError naming the missing or unsuitable key.
 */
#include "import/geocoding_answers.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

using json = nlohmann::json;

// A number, or a string that holds one in JSON notation.
double NumberMember(const json& aObject, const char* aKey) {
  if (!aObject.is_object() || !aObject.contains(aKey)) throw EConvertError(std::string("Value \"") + aKey + "\" not found");
  const json& v = aObject.at(aKey);
  json number = v;
  // With exceptions turned off, a malformed string parses to a discarded value, which is no number
  // and so fails the test below: "52.1" passes, "52.1 N" does not.
  if (v.is_string()) number = json::parse(v.get_ref<const std::string&>(), nullptr, false);
  if (!number.is_number()) throw EConvertError(std::string("Value \"") + aKey + "\" is not a number");
  const double d = number.get<double>();
  if (!std::isfinite(d)) throw EConvertError(std::string("Value \"") + aKey + "\" is not a number");
  return d;
}

const json& ObjectMember(const json& aObject, const char* aKey) {
  if (!aObject.is_object() || !aObject.contains(aKey) || !aObject.at(aKey).is_object())
    throw EConvertError(std::string("Object \"") + aKey + "\" not found");
  return aObject.at(aKey);
}

}  // namespace

bool ReadPlaceSearchAnswer(std::string_view aJson, double& aLat, double& aLon) {
  const json answer = json::parse(aJson, nullptr, false);
  if (answer.is_discarded()) throw EConvertError("The answer is no JSON text");
  if (!answer.is_array() || answer.empty()) return false;
  // Both numbers are read before either output is written, so an exception leaves the caller's
  // variables as they were.
  const double lat = NumberMember(answer[0], "lat");
  const double lon = NumberMember(answer[0], "lon");
  aLat = lat;
  aLon = lon;
  return true;
}

bool ReadGeocodeAnswer(std::string_view aJson, double& aLat, double& aLon) {
  const json answer = json::parse(aJson, nullptr, false);
  if (answer.is_discarded()) return false;
  if (!answer.is_object() || !answer.contains("results") || !answer.at("results").is_array())
    throw EConvertError("Array \"results\" not found");
  const json& results = answer.at("results");
  if (results.empty()) return false;
  // An empty array has already returned, so results[0] exists here.
  const json& location = ObjectMember(ObjectMember(results[0], "geometry"), "location");
  const double lat = NumberMember(location, "lat");
  const double lng = NumberMember(location, "lng");
  aLat = lat;
  aLon = lng;
  return true;
}

}  // namespace pnd
