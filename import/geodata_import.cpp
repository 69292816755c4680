// The geodata imports of the document: GML parcels and GPX tracks drawn at a true drawing scale
// over a requested map background, and the completions that place the picture. These are
// members of TPNDBaseLabel; the file builds into the document's library.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "document/base_label.h"
#include "document/layer.h"
#include "document/mapping.h"
#include "document/measure.h"
#include "document/update_guard.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "foundation/web_map.h"
#include "import/gml_reader.h"
#include "import/gpx_reader.h"

namespace pnd {

namespace {

using ld = long double;

// The latitude at which the projected world becomes a square. Beyond it the Mercator Y runs
// towards infinity at the poles, so latitudes are clamped to it first.
constexpr ld kMaxMercatorLat = 85.05112878L;
constexpr TAlphaColor kRed = 0xFFFF0000;
constexpr TAlphaColor kBlue = 0xFF0000FF;
constexpr TAlphaColor kYellow = 0xFFFFFF00;
constexpr size_t kMaxPolyLinePoints = 32767;

struct TWorldPoint {
  ld X = 0, Y = 0;
};

// The Web-Mercator pixel of a point on a world aSize pixels wide, the latitude held inside the
// projection's square.
TWorldPoint LatLonToWorldPixel(ld aLat, ld aLon, ld aSize) {
  const ld lat = std::clamp(aLat, -kMaxMercatorLat, kMaxMercatorLat);
  return {TMap::MercatorX(aLon, aSize), TMap::MercatorY(lat, aSize)};
}

// Round half to even into the Int64 range (a value beyond it saturates).
int64_t RoundBase(ld aValue) {
  const ld r = std::nearbyint(aValue);
  // The negated comparisons also catch NaN, which ends up as the minimum. The cast below is thus
  // reached only strictly inside the limits, where it cannot overflow.
  if (!(r > static_cast<ld>(std::numeric_limits<int64_t>::min()))) return std::numeric_limits<int64_t>::min();
  if (!(r < static_cast<ld>(std::numeric_limits<int64_t>::max()))) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(r);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r = 0;
  // A sum can overflow only when both operands have the same sign, so the sign of b tells which
  // end to saturate at.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

// NaN fails each comparison and is therefore refused too.
bool ValidLatLon(double aLat, double aLon) { return aLat >= -90 && aLat <= 90 && aLon >= -180 && aLon <= 180; }

// Picks the display unit from a length in metres: 12 gives metres, 3 decimetres, 0.5 centimetres
// and 0.05 millimetres.
TQZLUnits UnitForSize(ld aMetres) {
  if (aMetres >= 10) return TQZLUnits::unM;
  if (aMetres >= 1) return TQZLUnits::unDM;
  if (aMetres >= 0.1L) return TQZLUnits::unCM;
  return TQZLUnits::unMM;
}

}  // namespace

// Dividing by 100 strips the two zone digits: 32633 gives group 326. The zone itself is not
// checked here, so 32600 passes and is refused later by GMLPointToLatLon.
bool IsUTMEPSG(int32_t aEPSG) {
  const int32_t group = aEPSG / 100;
  return group == 258 || group == 269 || group == 283 || group == 326 || group == 327 ||
         (aEPSG >= 7846 && aEPSG <= 7859);
}

// Keeps the serial number instead of a pointer, so that a layer deleted while the image is being
// composed is simply not found again. Zero stands for no layer.
void TPNDBaseLabel::TPendingLayer::Set(const TPNDLayer* aLayer) { Serial = aLayer ? aLayer->Serial() : 0; }

TPNDLayer* TPNDBaseLabel::FindPendingLayer(const TPendingLayer& aRef) const {
  if (aRef.Serial == 0) return nullptr;
  for (const auto& layer : fLayers)
    if (layer->Serial() == aRef.Serial) return layer.get();
  return nullptr;
}

// Units, target and image size keep their old values. The completions read them only while the
// pending flag is set, and Request writes them anew.
void TPNDBaseLabel::ClearMapPending() {
  fGMLMapPending = false;
  fGMLMapLayer.Set(nullptr);
  fGMLParcelLayer.Set(nullptr);
  fGMLDrawScale = 0;
}

// The plan both imports share: paper, zoom, scale and placement, then the layers, the pending
// state and the request.
class TGeodataImport {
 public:
  TGeodataImport(TPNDBaseLabel& aDoc, bool aGPX) : fDoc(aDoc), fGPX(aGPX) {
    const TPNDMeasure& m = aDoc.Measure();
    fPaperW = m.BasePaperWidth();
    fPaperH = m.BasePaperHeight();
    // Paper sizes are in base points, 1000 to the millimetre, hence 25400 to the inch. At 96
    // pixels per inch, a width of 210000 points gives 793.7, rounded to 794 pixels. The minimum of
    // 1 keeps later divisions and logarithms defined.
    fWpx = std::max<int64_t>(1, RoundBase(static_cast<ld>(fPaperW) * 96 / 25400));
    fHpx = std::max<int64_t>(1, RoundBase(static_cast<ld>(fPaperH) * 96 / 25400));
  }

  // The spans are pixels on a world 256 wide, that is at zoom 0, and each zoom level doubles them.
  // The largest whole zoom that keeps the data within 85% of the picture is taken: 794 pixels and
  // a limiting span of 2 give 337.45, whose base-2 logarithm is 8.4, so zoom 8.
  int32_t ZoomFit(ld aSpanX, ld aSpanY) const {
    // The tiny lower bound avoids a division by zero when all points coincide; such data ends at
    // the cap of 20.
    const ld fit = std::min(fWpx * 0.85L / std::max(aSpanX, 1e-9L), fHpx * 0.85L / std::max(aSpanY, 1e-9L));
    const ld z = std::floor(std::log(fit) / std::log(2.0L));
    // Data wider than the picture at zoom 0 gives a negative value, and NaN fails the comparison
    // as well; both become zoom 0.
    if (!(z >= 0)) return 0;
    return z > 20 ? 20 : static_cast<int32_t>(z);
  }

  // Zoom, resolution and drawing scale for a centre; raises before anything changes.
  void Plan(int32_t aZoom, ld aLatC, ld aLonC) {
    fZoom = aZoom;
    fLatC = aLatC;
    fLonC = aLonC;
    // Metres of ground per pixel at the centre's latitude. This one factor serves the whole
    // drawing, in the scale below and in Place.
    fMpp = TMap::GroundResolution(aZoom, static_cast<double>(aLatC));
    fPw = static_cast<ld>(fPaperW) / 1000000;
    fPh = static_cast<ld>(fPaperH) / 1000000;
    if (!(fPw > 0)) throw EInvalidOpException("The document paper width must be greater than zero");
    if (!(fPh > 0)) throw EInvalidOpException("The document paper height must be greater than zero");
    // Ground metres across the picture divided by paper metres: 794 pixels at 1 m each on 0.21 m
    // of paper give 3780.95, so 1:3781. The scale never falls below 1:1.
    const ld scale = std::max<ld>(1, std::nearbyint(fWpx * fMpp / fPw));
    const int64_t maxScale = fDoc.Measure().MaxDrawScale();
    // Written as a negation so that a NaN scale is refused as well. This test must precede the
    // cast to int64_t.
    if (!(scale <= static_cast<ld>(maxScale)))
      throw EInvalidOpException(std::string("The ") + (fGPX ? "GPX" : "GML") + " requires drawing scale 1:" +
                                FormatFloat("0", scale, TFormatSettings::Invariant()) + ", above the editor maximum 1:" +
                                std::to_string(maxScale) + ". The file was not loaded.");
    fScale = static_cast<int64_t>(scale);
    // The world's width in pixels doubles with each level: 256 at zoom 0, 512 at zoom 1. Place
    // must use the same width as the centre computed here.
    const ld world = 256 * std::exp2(static_cast<ld>(aZoom));
    fCentre = LatLonToWorldPixel(aLatC, aLonC, world);
    fWorld = world;
    // Half the drawing in base points of true ground size: 210000 points of paper at 1:3781 give
    // 397005000, or about 397 m.
    fHalfW = fPaperW * fScale / 2;
    fHalfH = fPaperH * fScale / 2;
  }

  // A point with latitude and longitude in base points, the centre on the middle of the paper.
  std::pair<int64_t, int64_t> Place(ld aLat, ld aLon) const {
    // The pixel distance from the centre becomes metres through fMpp and then base points, a
    // million to the metre. World pixels count downwards from the north, as the paper does, so Y
    // needs no change of sign. Plan must have run before.
    const TWorldPoint w = LatLonToWorldPixel(aLat, aLon, fWorld);
    return {SaturatingAdd(RoundBase((w.X - fCentre.X) * fMpp * 1000000), fHalfW),
            SaturatingAdd(RoundBase((w.Y - fCentre.Y) * fMpp * 1000000), fHalfH)};
  }

  int64_t Scale() const { return fScale; }
  int64_t HalfW() const { return fHalfW; }
  int64_t HalfH() const { return fHalfH; }
  ld PaperMetres() const { return std::max(fPw, fPh); }

  // Editor mode, unit, scale and the two layers; the data layer becomes active.
  void Begin(TQZLUnits aUnits, TQZLMapProvider aProvider, TQZLGMLMapTarget aTarget) {
    fUnits = aUnits;
    fDoc.SetUnits(aUnits);
    fDoc.Measure().SetDrawScale(fScale);
    TPNDLayer& map = fDoc.AddLayer();
    map.SetName(fGPX ? "GPX map" : "GML map");
    map.SetMapProvider(aProvider);
    map.SetMapZoom(static_cast<int16_t>(fZoom));
    map.SetMapLatitude(static_cast<double>(fLatC));
    map.SetMapLongitude(static_cast<double>(fLonC));
    map.SetShowMapCenter(false);
    // lopVisible is left out, so the map layer starts hidden; MapImageComposed adds it once there
    // is an image to show.
    TQZLayerOpts mapOptions{TQZLayerOp::lopPrint, TQZLayerOp::lopExport};
    if (aTarget == TQZLGMLMapTarget::gmtLayerBackground) mapOptions.Include(TQZLayerOp::lopExportBack);
    map.SetOptions(mapOptions);
    fMapLayer = &map;
    TPNDLayer& data = fDoc.AddLayer();
    data.SetName(fGPX ? "GPX tracks" : "GML parcels");
    data.SetOptions({TQZLayerOp::lopVisible, TQZLayerOp::lopPrint, TQZLayerOp::lopSelectable, TQZLayerOp::lopExport});
    data.SetColor(fGPX ? kBlue : kRed);
    data.SetBackColor(0);
    data.SetFill(false);
    data.SetPenWidth(fGPX ? 0.5f : 0.35f);
    fDataLayer = &data;
    // SetActiveLayer takes the index that LayerIdx gives plus one.
    fDoc.SetActiveLayer(static_cast<int16_t>(fDoc.LayerIdx(&data) + 1));
  }

  // Valid only after Begin, which sets the pointer.
  TPNDLayer& DataLayer() const { return *fDataLayer; }

  // A completion's work inside a bracket, then always the clean-up: no pending state, the
  // planner no longer loading, the bracket closed and the views refreshed.
  template <class F>
  static void Complete(TPNDBaseLabel& aDoc, F&& aWork) {
    aDoc.BeginUpdate(true);
    // Runs on both ways out of the work. The pending state is cleared before the bracket closes,
    // so whatever EndUpdate and Refresh set off no longer sees an import under way.
    auto finish = [&aDoc] {
      aDoc.ClearMapPending();
      aDoc.Mapping().SetLoading(false);
      aDoc.EndUpdate();
      aDoc.Refresh();
    };
    try {
      aWork();
    } catch (...) {
      finish();
      throw;
    }
    finish();
  }

  // The data layer, when it still exists, becomes visible and active; the background layer is
  // looked for again.
  static void ShowDataLayer(TPNDBaseLabel& aDoc) {
    // The user may have deleted the layer during the request, so it is looked up by its serial;
    // without it the active layer stays as it is.
    if (TPNDLayer* data = aDoc.FindPendingLayer(aDoc.fGMLParcelLayer)) {
      TQZLayerOpts options = data->Options();
      options.Include(TQZLayerOp::lopVisible);
      data->SetOptions(options);
      aDoc.SetActiveLayer(static_cast<int16_t>(aDoc.LayerIdx(data) + 1));
    }
    aDoc.FindBackLayer();
  }

  // Pending state, planner, image folder and the request; a failing request clears the pending
  // state and passes on.
  void Request(const std::string& aFilename, TQZLMapProvider aProvider, TQZLGMLMapTarget aTarget) {
    // The whole pending state is written before ComposeImage is called, so that a completion
    // arriving even during that call would find it ready. Begin must have created both layers by
    // then.
    fDoc.fGMLMapPending = true;
    fDoc.fGMLMapTarget = aTarget;
    fDoc.fGMLMapLayer.Set(fMapLayer);
    fDoc.fGMLParcelLayer.Set(fDataLayer);
    fDoc.fGMLDrawScale = fScale;
    fDoc.fGMLUnits = fUnits;
    // The size of the picture on the ground in base points, later used by MapImageComposed to
    // stretch the image over the whole drawing.
    fDoc.fGMLMapWidth = fPaperW * fScale;
    fDoc.fGMLMapHeight = fPaperH * fScale;
    TPNDMapping& planner = fDoc.Mapping();
    // The provider is added to the planner's set, which keeps those already chosen there.
    TQZLMapProviders providers = planner.MapProviders();
    providers.Include(aProvider);
    planner.SetMapProviders(providers);
    planner.SetProvider(aProvider);
    planner.SetShowCenter(false);
    // A folder already set is kept. Otherwise the imported file's own folder is used:
    // "/data/plots/a.gml" gives "/data/plots/", while a bare file name has no parent and leaves it
    // empty.
    if (fDoc.ImageFolder.empty()) {
      const std::filesystem::path folder = std::filesystem::path(aFilename).parent_path();
      if (!folder.empty()) fDoc.ImageFolder = folder.string() + "/";
    }
    const TFormatSettings user = UserFormatSettings();
    try {
      fDoc.ComposeImage(FloatToStr(static_cast<double>(fLatC), user), FloatToStr(static_cast<double>(fLonC), user),
                        fZoom, static_cast<int32_t>(fWpx), static_cast<int32_t>(fHpx));
    } catch (...) {
      // Without this the flag would stay set and each later import would be refused as still
      // composing. The exception then leaves the caller before its bracket is committed.
      fDoc.ClearMapPending();
      throw;
    }
  }

 private:
  TPNDBaseLabel& fDoc;
  bool fGPX;
  // Paper size in base points, then the same size in pixels of the requested image.
  int64_t fPaperW = 0, fPaperH = 0, fWpx = 1, fHpx = 1;
  int32_t fZoom = 0;
  // Centre in degrees, metres per pixel, paper size in metres and the world's width in pixels at
  // the chosen zoom; filled by Plan.
  ld fLatC = 0, fLonC = 0, fMpp = 0, fPw = 0, fPh = 0, fWorld = 256;
  int64_t fScale = 1, fHalfW = 0, fHalfH = 0;
  TWorldPoint fCentre;
  TQZLUnits fUnits = TQZLUnits::unMM;
  // Both stay null until Begin and belong to the document, not to this plan.
  TPNDLayer* fMapLayer = nullptr;
  TPNDLayer* fDataLayer = nullptr;
};

namespace {

// Latitude and longitude of a GML coordinate pair, by the host's transform or the code.
void GMLPointToLatLon(TPNDBaseLabel& aDoc, int32_t aEPSG, double aX, double aY, double& aLat, double& aLon) {
  // The host's transform is asked first, for each point. When it leaves handled false, its output
  // is ignored and the built-in conversions below apply.
  if (aDoc.OnGMLCoordinateTransform) {
    double lat = 0, lon = 0;
    bool handled = false;
    aDoc.OnGMLCoordinateTransform(&aDoc, aEPSG, aX, aY, lat, lon, handled);
    if (handled) {
      if (!ValidLatLon(lat, lon))
        throw EConvertError("The custom GML coordinate transform returned an invalid latitude/longitude");
      aLat = lat;
      aLon = lon;
      return;
    }
  }
  const std::string code = std::to_string(aEPSG);
  // -84 is the marker ExtractEPSG returns for CRS84, whose pairs hold longitude first.
  if (aEPSG == -84) {
    aLon = aX;
    aLat = aY;
  } else if (aEPSG == 4258 || aEPSG == 4269 || aEPSG == 4283 || aEPSG == 4326) {
    // These codes are read as latitude first, unless the first value cannot be a latitude: (52.1,
    // 21) is latitude 52.1, whereas (120.5, 30) is taken as longitude 120.5.
    if (std::abs(aX) > 90) {
      aLon = aX;
      aLat = aY;
    } else {
      aLat = aX;
      aLon = aY;
    }
  } else if (aEPSG == 3857) {
    constexpr ld kPi = 3.14159265358979323846264338327950288L;
    // The inverse of spherical Mercator: metres divided by the sphere's radius are radians, so X =
    // 6378137 gives 57.3 degrees. For Y = 0 the arctangent term is pi/2, which leaves latitude 0.
    aLon = static_cast<double>(aX / 6378137.0L * 180 / kPi);
    aLat = static_cast<double>((2 * std::atan(std::exp(aY / 6378137.0L)) - kPi / 2) * 180 / kPi);
  } else if (IsUTMEPSG(aEPSG)) {
    const int32_t group = aEPSG / 100;
    const bool south = group == 283 || group == 327 || (aEPSG >= 7846 && aEPSG <= 7859);
    // The codes from 7846 to 7859 count zones from 7800, so 7856 is zone 56; in the other groups
    // the last two digits are the zone, as in 28356.
    const int32_t zone = aEPSG >= 7846 && aEPSG <= 7859 ? aEPSG - 7800 : aEPSG % 100;
    if (zone < 1 || zone > 60) throw EConvertError("Invalid UTM zone in EPSG:" + code);
    TQZLCoordinate c;
    c.UTM_Zone = zone;
    c.UTM_X = aX;
    // Southern grids add 10000000 m to keep northings positive. Taking it off gives
    // UTMToGeographic a negative distance from the equator: 6250000 becomes -3750000.
    c.UTM_Y = south ? aY - 10000000 : aY;
    TMap::UTMToGeographic(c);
    aLat = c.Lat;
    aLon = c.Lon;
  } else {
    throw EConvertError("Unsupported GML coordinate system EPSG:" + code);
  }
  if (!ValidLatLon(aLat, aLon)) throw EConvertError("EPSG:" + code + " produced an invalid latitude/longitude");
}

// A null item is passed over, so callers can hand in the result of a New... call without testing
// it.
void StyleItem(TPNDBaseItem* aItem, TPNDLayer& aLayer, TAlphaColor aColor, float aPenWidth) {
  if (aItem == nullptr) return;
  aItem->SetLayer(&aLayer);
  aItem->SetColor(aColor);
  aItem->SetPenWidth(aPenWidth);
}

}  // namespace

bool TPNDBaseLabel::LoadFromGML(const std::string& aFilename, int32_t aZoom, TQZLMapProvider aProvider,
                                TQZLGMLMapTarget aMapTarget) {
  // The pending fields hold a single request, so a second import would overwrite what the first
  // one's completion needs.
  if (fGMLMapPending) throw EInvalidOpException("A GML map image is already being composed");
  TQZLGMLData gml;
  LoadGMLFile(aFilename, gml);
  if (aZoom < 0 || aZoom > 20) throw EArgumentOutOfRangeException("Zoom must be between 0 and 20");
  TGeodataImport plan(*this, false);
  // The middle of the bounds is taken in the file's own coordinates and then converted; UTM points
  // are later placed relative to this same cx and cy.
  const double cx = (gml.MinX + gml.MaxX) / 2, cy = (gml.MinY + gml.MaxY) / 2;
  double latC = 0, lonC = 0;
  GMLPointToLatLon(*this, gml.EPSG, cx, cy, latC, lonC);
  const bool utm = IsUTMEPSG(gml.EPSG);

  // Every point in latitude and longitude (kept for the placement of non-UTM data).
  std::vector<std::vector<std::pair<double, double>>> geo(gml.Rings.size());
  const TWorldPoint p0 = LatLonToWorldPixel(latC, lonC, 256);
  ld spanX = 0, spanY = 0;
  for (size_t r = 0; r < gml.Rings.size(); ++r) {
    for (const TQZLGMLPoint& p : gml.Rings[r].Points) {
      double lat = 0, lon = 0;
      GMLPointToLatLon(*this, gml.EPSG, p.X, p.Y, lat, lon);
      geo[r].emplace_back(lat, lon);
      const TWorldPoint w = LatLonToWorldPixel(lat, lon, 256);
      // Twice the distance from the centre, since the converted centre need not lie midway between
      // the projected points: 3 pixels to the left and 2 to the right count as 6, so both sides
      // fit.
      spanX = std::max(spanX, 2 * std::abs(w.X - p0.X));
      spanY = std::max(spanY, 2 * std::abs(w.Y - p0.Y));
    }
  }
  // The caller's zoom is only an upper limit here: 18 drops to 15 when the data fits no closer,
  // while 12 stays 12.
  const int32_t zoom = std::min(aZoom, plan.ZoomFit(spanX, spanY));
  // May still raise for the paper or the scale, which is why it comes before the editor mode and
  // the layers are touched.
  plan.Plan(zoom, latC, lonC);
  // Only UTM coordinates are in metres; for other systems the size of the paper on the ground
  // alone decides the unit.
  const ld extent = utm ? std::max(static_cast<ld>(gml.MaxX) - gml.MinX, static_cast<ld>(gml.MaxY) - gml.MinY) : 0;
  const TQZLUnits units = UnitForSize(std::max(plan.Scale() * plan.PaperMetres(), extent));
  if (utm) {
    const ld offset = std::max({std::abs(static_cast<ld>(gml.MinX) - cx), std::abs(static_cast<ld>(gml.MaxX) - cx),
                                std::abs(static_cast<ld>(gml.MinY) - cy), std::abs(static_cast<ld>(gml.MaxY) - cy)});
    // The farthest offset plus half the drawing must fit into Int64 at a million points per metre,
    // about 9.22e12 m. Otherwise SaturatingAdd would silently pull points to the edge and distort
    // the parcels.
    const ld limit = (static_cast<ld>(std::numeric_limits<int64_t>::max()) -
                      std::max(std::abs(static_cast<ld>(plan.HalfW())), std::abs(static_cast<ld>(plan.HalfH())))) /
                     1000000;
    if (!(offset <= limit))
      throw ERangeError("The GML coordinates require more than the Int64 base range (1000 points = 1 mm). Maximum offset is " +
                        FormatFloat("#,##0.000", limit, UserFormatSettings()) + " m; the file was not loaded.");
  }
  if (fEditorMode != TQZLEditorMode::emDrawing && fEditorMode != TQZLEditorMode::emInteractive)
    SetEditorMode(TQZLEditorMode::emDrawing);

  TPNDUpdateGuard bracket(*this, true);
  plan.Begin(units, aProvider, aMapTarget);
  for (size_t r = 0; r < gml.Rings.size(); ++r) {
    std::vector<int64_t> points;
    points.reserve(gml.Rings[r].Points.size() * 2);
    for (size_t i = 0; i < gml.Rings[r].Points.size(); ++i) {
      if (utm) {
        const TQZLGMLPoint& p = gml.Rings[r].Points[i];
        // UTM points keep their grid distances and bypass Mercator: a point 10 m east of the
        // centre lies 10000000 base points right of the middle.
        points.push_back(SaturatingAdd(RoundBase((static_cast<ld>(p.X) - cx) * 1000000), plan.HalfW()));
        // Northings grow upwards but the paper's Y grows downwards, so the offset is subtracted
        // from the middle.
        points.push_back(SaturatingAdd(plan.HalfH(), -RoundBase((static_cast<ld>(p.Y) - cy) * 1000000)));
      } else {
        const auto [x, y] = plan.Place(geo[r][i].first, geo[r][i].second);
        points.push_back(x);
        points.push_back(y);
      }
    }
    TPNDBaseItem* item = NewPolygon(points);
    StyleItem(item, plan.DataLayer(), kRed, 0.35f);
    // The cast gives null for a null item as well as for one without a background.
    if (auto* back = dynamic_cast<IQZLBack*>(item)) back->SetFilled(false);
  }
  // Comes after all polygons are drawn and before Commit, so a failing request leaves the bracket
  // uncommitted.
  plan.Request(aFilename, aProvider, aMapTarget);
  bracket.Commit();
  return true;
}

bool TPNDBaseLabel::LoadFromGPX(const std::string& aFilename, int32_t aZoom, TQZLMapProvider aProvider,
                                TQZLGMLMapTarget aMapTarget) {
  if (fGMLMapPending) throw EInvalidOpException("A map image is already being composed");
  TQZLGPXData gpx;
  LoadGPXFile(aFilename, gpx);
  if (aZoom != 0 && (aZoom < 0 || aZoom > 20))
    throw EArgumentOutOfRangeException("Zoom must be zero (automatic) or between 0 and 20");
  TGeodataImport plan(*this, true);
  ld latC = (static_cast<ld>(gpx.MinLatitude) + gpx.MaxLatitude) / 2;
  ld lonC = (static_cast<ld>(gpx.MinLongitude) + gpx.MaxLongitude) / 2;
  int32_t zoom = aZoom;
  // Zero means automatic here, unlike in LoadFromGML, where it caps the zoom at 0. Any other zoom
  // is used as given, without being reduced to fit the track.
  if (aZoom == 0) {
    const TWorldPoint nw = LatLonToWorldPixel(gpx.MaxLatitude, gpx.MinLongitude, 256);
    const TWorldPoint se = LatLonToWorldPixel(gpx.MinLatitude, gpx.MaxLongitude, 256);
    constexpr ld kPi = 3.14159265358979323846264338327950288L;
    // The automatic centre is the middle of the projected box, turned back into degrees. Mercator
    // stretches towards the poles, so this differs from the mean: latitudes 0 and 60 give 35.26,
    // not 30, and the track sits evenly on the paper.
    lonC = (nw.X + se.X) / 2 / 256 * 360 - 180;
    latC = std::atan(std::sinh((1 - 2 * ((nw.Y + se.Y) / 2) / 256) * kPi)) * 180 / kPi;
    zoom = plan.ZoomFit(std::abs(se.X - nw.X), std::abs(se.Y - nw.Y));
  }
  plan.Plan(zoom, latC, lonC);
  const TQZLUnits units = UnitForSize(plan.Scale() * plan.PaperMetres());
  if (fEditorMode != TQZLEditorMode::emDrawing && fEditorMode != TQZLEditorMode::emInteractive)
    SetEditorMode(TQZLEditorMode::emDrawing);

  TPNDUpdateGuard bracket(*this, true);
  plan.Begin(units, aProvider, aMapTarget);
  for (const TQZLGPXPath& path : gpx.Paths) {
    // A polyline counts at most 32767 points: a longer path becomes several polylines, each
    // starting where the one before ended, so that long recordings draw whole.
    const size_t n = path.Points.size();
    // The step is one less than the maximum, so the last point is used twice: 40000 points give
    // one line of 32767 and one of 7234. The condition requires two points, so a path with a
    // single point draws nothing.
    for (size_t first = 0; first + 1 < n; first += kMaxPolyLinePoints - 1) {
      const size_t last = std::min(n, first + kMaxPolyLinePoints);
      std::vector<int64_t> points;
      points.reserve((last - first) * 2);
      for (size_t i = first; i < last; ++i) {
        const auto [x, y] = plan.Place(path.Points[i].Latitude, path.Points[i].Longitude);
        points.push_back(x);
        points.push_back(y);
      }
      StyleItem(NewPolyLine(points), plan.DataLayer(), path.Kind == TQZLGPXPathKind::gpkRoute ? kRed : kBlue, 0.5f);
    }
  }
  // 1500 base points are 1.5 mm, so multiplied by the scale the circle has that radius on paper at
  // any scale: at 1:3781 it is 5671500 points, about 5.67 m on the ground.
  const int64_t radius = RoundBase(static_cast<ld>(plan.Scale()) * 1500);
  for (const TQZLGPXPoint& p : gpx.Waypoints) {
    const auto [x, y] = plan.Place(p.Latitude, p.Longitude);
    TPNDBaseItem* item = NewCircle(x, y, radius);
    StyleItem(item, plan.DataLayer(), kRed, 0.35f);
    if (auto* back = dynamic_cast<IQZLBack*>(item)) {
      back->SetBackColor(kYellow);
      back->SetFilled(true);
    }
  }
  plan.Request(aFilename, aProvider, aMapTarget);
  bracket.Commit();
  return true;
}

void TPNDBaseLabel::MapImageComposed() {
  // An image composed without a pending import is none of this method's business, and nothing is
  // changed.
  if (!fGMLMapPending) return;
  TGeodataImport::Complete(*this, [this] {
    TPNDLayer* map = FindPendingLayer(fGMLMapLayer);
    // Returns from the lambda only; Complete still runs its clean-up.
    if (map == nullptr) return;  // deleted meanwhile: only the state is cleared
    // Units and scale are set to those of the request again, in case they changed while the image
    // was being composed.
    SetUnits(fGMLUnits);
    if (fGMLDrawScale > 0) Measure().SetDrawScale(fGMLDrawScale);
    const TPNDMapping& planner = Mapping();
    if (fGMLMapTarget == TQZLGMLMapTarget::gmtLayerBackground) {
      // As a background, the layer takes over the planner's file, zoom, provider and centre.
      map->SetBaclImage(planner.FileName());
      TQZLayerOpts options = map->Options();
      options.Include(TQZLayerOp::lopMap);
      map->SetOptions(options);
      map->SetMapZoom(static_cast<int16_t>(planner.Zoom()));
      map->SetMapProvider(planner.Provider());
      map->SetMapLatitude(planner.Latitude());
      map->SetMapLongitude(planner.Longitude());
      map->SetShowMapCenter(planner.ShowCenter());
    } else {
      // The map layer is active only while the image is inserted; ShowDataLayer makes the data
      // layer active again.
      SetActiveLayer(static_cast<int16_t>(LayerIdx(map) + 1));
      if (TPNDBaseItem* image = NewImage(0, 0, fGMLMapWidth, fGMLMapHeight, planner.FileName(), false))
        image->SetLayer(map);
    }
    // Read afresh, because the background branch has already changed the layer's options.
    TQZLayerOpts options = map->Options();
    options.Include(TQZLayerOp::lopVisible);
    map->SetOptions(options);
    TGeodataImport::ShowDataLayer(*this);
  });
}

void TPNDBaseLabel::MapImageFailed() {
  // Without an import only the planner's loading state has to be ended; otherwise Complete does
  // that.
  if (!fGMLMapPending) {
    Mapping().SetLoading(false);
    return;
  }
  // The drawn data stays and is shown at the planned scale. The map layer is not made visible, as
  // it received no image.
  TGeodataImport::Complete(*this, [this] {
    SetUnits(fGMLUnits);
    if (fGMLDrawScale > 0) Measure().SetDrawScale(fGMLDrawScale);
    TGeodataImport::ShowDataLayer(*this);
  });
}

}  // namespace pnd
