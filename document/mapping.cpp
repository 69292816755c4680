#include "document/mapping.h"

namespace pnd {

void TPNDMapping::Assign(const TPNDMapping& aSource) {
  if (&aSource == this) return;
  fProvider = aSource.fProvider;
  fCenter.Lat = aSource.fCenter.Lat;
  fCenter.Lon = aSource.fCenter.Lon;
  fZoom = aSource.fZoom;
  fMapApi = aSource.fMapApi;
  fShowCenter = aSource.fShowCenter;
}

}  // namespace pnd
