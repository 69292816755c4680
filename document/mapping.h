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

 private:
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
