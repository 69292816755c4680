// The web-map tile planner of a document: for a centre, a zoom level, a provider and an image
// size it plans which tiles make up a map background. It does no networking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/enums.h"
#include "foundation/records.h"

namespace pnd {

class TPNDBaseLabel;

class TPNDMapping {
 public:
  explicit TPNDMapping(TPNDBaseLabel& aOwner) : fOwner(&aOwner) {}
  virtual ~TPNDMapping() = default;
  TPNDMapping(const TPNDMapping&) = delete;
  TPNDMapping& operator=(const TPNDMapping&) = delete;

  // Copies provider, centre, zoom, key and centre mark of another planner; the owner stays.
  void Assign(const TPNDMapping& aSource);

  TPNDBaseLabel& Owner() const { return *fOwner; }
  TQZLMapProviders MapProviders() const { return fMapProviders; }
  TQZLMapProvider Provider() const { return fProvider; }
  double Latitude() const { return fCenter.Lat; }
  double Longitude() const { return fCenter.Lon; }
  const std::string& MapApi() const { return fMapApi; }
  int32_t Zoom() const { return fZoom; }
  bool Loading() const { return fLoading; }
  bool ShowCenter() const { return fShowCenter; }
  const std::string& FileName() const { return fFileName; }
  int NumTiles() const { return static_cast<int>(fTiles.size()); }
  // Ground resolution of the last plan in metres per pixel; 0 when none is pending.
  double Scale() const { return fScale; }

  // Range-checked: EArgumentOutOfRangeException with the value in the message.
  void SetLatitude(double aValue);
  void SetLongitude(double aValue);
  void SetZoom(int32_t aValue);
  void SetProvider(TQZLMapProvider aValue) { fProvider = aValue; }
  void SetMapProviders(TQZLMapProviders aValue) { fMapProviders = aValue; }
  void SetMapApi(const std::string& aValue) { fMapApi = aValue; }
  void SetShowCenter(bool aValue) { fShowCenter = aValue; }
  // Set by the composer once the picture is written, and by its completions.
  void SetFileName(const std::string& aValue) { fFileName = aValue; }
  void SetLoading(bool aValue) { fLoading = aValue; }

  // Plans a map of aWidth x aHeight pixels around the centre given as decimal texts (the user's
  // locale, else "." after every "," became one). False while a map is loading, or when the
  // centre lies outside the valid ranges (Loading then stays set, for the caller's failure path
  // to clear). Raises EConvertError "error reading geographic coordinates" for texts that are no
  // numbers and EArgumentOutOfRangeException for a negative or oversized picture; Loading is
  // unchanged by either.
  bool LoadMap(const std::string& aLat, const std::string& aLon, int32_t aWidth, int32_t aHeight);
  // Plan entry aIndex; ERangeError "Index %d out of range (0..%d)" outside the plan.
  TQZLTileInfo GetTile(int aIndex) const;
  // The provider's address of one tile; GetWMTSURL is empty for providers that are no WMTS.
  std::string GetTileURL(int32_t aX, int32_t aY, int32_t aZoom) const;
  std::string GetWMTSURL(int32_t aX, int32_t aY, int32_t aZoom) const;
  // Fits the document's drawing scale to the last plan's ground resolution (at 96 dpi) and clears
  // it.
  void ApplyScale();

  // The largest picture side a plan accepts, in pixels.
  static constexpr int32_t kMaxPictureSide = 65535;

 private:
  void PlanTiles();

  TPNDBaseLabel* fOwner;
  TQZLMapProviders fMapProviders;
  TQZLMapProvider fProvider = TQZLMapProvider::mpOpenStreetMap;
  TQZLCoordinate fCenter;
  std::string fMapApi;
  int32_t fZoom = 1;
  bool fLoading = false;
  int32_t fImgWidth = 0, fImgHeight = 0;
  double fScale = 0;
  bool fShowCenter = true;
  std::string fFileName;
  std::vector<TQZLTileInfo> fTiles;
};

}  // namespace pnd
