#include "document/layer.h"

#include <memory>

#include "document/base_label.h"
#include "foundation/message_catalogue.h"

namespace pnd {

TPNDLayer::TPNDLayer(TPNDBaseLabel& aOwner) : fOwner(&aOwner), fName(TPNDMsg::GetPropValue("Default")) {
  SetDefaults();
}

TPNDLayer& TPNDLayer::Create(TPNDBaseLabel& aOwner) {
  std::unique_ptr<TPNDLayer> layer(new TPNDLayer(aOwner));
  return aOwner.AdoptLayer(std::move(layer));
}

TPNDLayer& TPNDLayer::Create(TPNDBaseLabel& aOwner, const std::string& aName, TAlphaColor aColor,
                             TAlphaColor bColor) {
  std::unique_ptr<TPNDLayer> layer(new TPNDLayer(aOwner));
  layer->fName = aName;
  layer->fColor = aColor;
  layer->fBackColor = bColor;
  return aOwner.AdoptLayer(std::move(layer));
}

void TPNDLayer::SetDefaults() {
  fColor = 0xFF000000;
  fBackColor = 0xFFFFFFFF;
  fLineType = TQZLineType::iiSolid;
  fOptions = {TQZLayerOp::lopVisible, TQZLayerOp::lopPrint, TQZLayerOp::lopSelectable, TQZLayerOp::lopExport};
  fZPos = 0;
  fPenWidth = 100;
  fBold = fItalic = fUnderline = fStrikeout = false;
  fFontName = "Arial";
  fFontHeight = 10000;
  fFontColor = 0xFF000000;
  fFill = true;
  fFileImg.clear();
  fImageType = TQZLImgType::itNone;
  fEmbeded = true;
  fPrintImg = false;
  fImgMarLeft = fImgMarTop = fImgMarBottom = fImgMarRight = 0;
  fZoom = 0;
  fMapProvider = TQZLMapProvider::mpOpenStreetMap;
  fLatitude = fLongitude = 0;
  fShowMapCenter = false;
  fArrayB.clear();
}

}  // namespace pnd
