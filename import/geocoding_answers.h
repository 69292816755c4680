// Reading the JSON answers of the two place-search services of the map dialog. Network-free, so
// that any answer can be checked on its own.
#pragma once

#include <string_view>

namespace pnd {

// The place search's answer: an array whose first element carries "lat" and "lon" (JSON numbers,
// or strings holding a number in JSON notation). False for anything but a non-empty array;
// EConvertError for text that is no JSON and for a first element without both numbers.
bool ReadPlaceSearchAnswer(std::string_view aJson, double& aLat, double& aLon);

// The geocoding answer: "results" must be an array (EConvertError otherwise); its first element's
// "geometry" and that one's "location" must be objects holding "lat" and "lng". False for text
// that is no JSON and for an empty array.
bool ReadGeocodeAnswer(std::string_view aJson, double& aLat, double& aLon);

}  // namespace pnd
