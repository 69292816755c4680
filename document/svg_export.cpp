// The document as an SVG file: the root element sized to the paper, optionally the background
// layer's picture, the elements of every exported item in stacking order, the definitions the
// items asked for, and the closing tag. The items write their own elements (WriteSVG); this file
// writes only the frame.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/base64.h"
#include "foundation/exceptions.h"
#include "foundation/file_replace.h"
#include "foundation/image_folder.h"
#include "foundation/svg_writers.h"

namespace pnd {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool Exported(const TPNDBaseItem& aItem) {
  return aItem.HasOption(TQZLayerOp::lopVisible) && aItem.HasOption(TQZLayerOp::lopExport);
}

float BaseToPaperMM(int64_t aBase) { return static_cast<float>(static_cast<long double>(aBase) / 1000.0L); }

// The background layer's picture as one image element; empty when there is nothing to show.
std::string BackgroundImage(const TPNDBaseLabel& aDoc, TQZLExportSVG aType, float aFactor) {
  const int32_t index = aDoc.IdxLayerBack();
  if (index <= 0 || index > aDoc.LayersCount()) return {};
  const TPNDLayer& layer = aDoc.LayerAt(index - 1);
  if (!layer.Options().Contains(TQZLayerOp::lopVisible) || !layer.Options().Contains(TQZLayerOp::lopExportBack))
    return {};

  const TPNDMeasure& m = aDoc.Measure();
  const float left = BaseToPaperMM(layer.BaseImgMarLeft());
  const float top = BaseToPaperMM(layer.BaseImgMarTop());
  const float right = BaseToPaperMM(static_cast<int64_t>(m.BaseWidth()) - layer.BaseImgMarRight());
  const float bottom = BaseToPaperMM(static_cast<int64_t>(m.BaseHeight()) - layer.BaseImgMarBottom());
  auto n = [&](float v) { return SVGNumber(aType, v, aFactor); };
  const std::string place = " x=\"" + n(left) + "\" y=\"" + n(top) + "\" width=\"" + n(right - left) +
                            "\" height=\"" + n(bottom - top) + "\"" + kSVGStretchPicture + "/>";

  if (!layer.ImageBytes().empty())
    return "<image" + SVGHref("data:image/png;base64," + Base64Encode(aDoc.PictureAsPNG(layer.ImageBytes()))) + place;

  // The folder is resolved as everywhere else pictures are looked up, so that the reference is
  // absolute and works wherever the SVG file is opened.
  const std::string file = ImageFilePath(aDoc.ImageFolder, layer.FileImg(), ExecutableFolder());
  std::error_code ec;
  if (layer.FileImg().empty() || !std::filesystem::is_regular_file(file, ec)) return {};
  return "<image" + SVGHref(XMLEscape(PathAsUriReference(file))) + place;
}

std::string BuildSVG(const TPNDBaseLabel& aDoc, TQZLExportSVG aType, float aFactor, bool attrID,
                     bool aBackground) {
  std::vector<std::string> svg{aDoc.SVGRoot(aType, aFactor)};
  std::vector<std::string> defs;
  if (aBackground) {
    std::string image = BackgroundImage(aDoc, aType, aFactor);
    if (!image.empty()) svg.push_back(std::move(image));
  }
  for (int i = 0; i < aDoc.ItemsCount(); ++i) {
    const TPNDBaseItem& item = aDoc.ItemAt(i);
    if (Exported(item)) item.WriteSVG(svg, defs, aType, aFactor, attrID);
  }
  if (!defs.empty()) {
    // The definitions go in as one entry that already ends with a line end, hence the empty line
    // before "</defs>".
    std::string block;
    for (const std::string& d : defs) block.append(d).append(kLineEnd);
    svg.push_back("<defs>");
    svg.push_back(std::move(block));
    svg.push_back("</defs>");
  }
  svg.push_back("</svg>");
  // Links are also spelled as xlink:href for viewers of SVG 1.1, whose prefix the root declares.
  if (std::any_of(svg.begin() + 1, svg.end(),
                  [](const std::string& aLine) { return aLine.find(" xlink:href=\"") != std::string::npos; }))
    svg.front().insert(svg.front().size() - 1, kSVGXlinkNamespace);

  std::string text;
  for (const std::string& line : svg) text.append(line).append(kLineEnd);
  return text;
}

}  // namespace

std::string TPNDBaseLabel::SVGRoot(TQZLExportSVG ExportType, float Factor) const {
  const float pw = BaseToPaperMM(fMeasure->BasePaperWidth());
  const float ph = BaseToPaperMM(fMeasure->BasePaperHeight());
  return "<svg width=\"" + SVGMeasure(TQZLUnits::unMM, ExportType, pw, Factor) + "\" height=\"" +
         SVGMeasure(TQZLUnits::unMM, ExportType, ph, Factor) + "\" viewBox=\"0 0 " +
         SVGNumber(ExportType, pw, Factor) + " " + SVGNumber(ExportType, ph, Factor) +
         "\" xmlns=\"http://www.w3.org/2000/svg\">";
}

std::string TPNDBaseLabel::SVG(TQZLExportSVG ExportType, float Factor, bool attrID) const {
  RecalcBeforeOutput();
  return BuildSVG(*this, ExportType, Factor, attrID, false);
}

void TPNDBaseLabel::SaveSVG(const std::string& aFilename, TQZLExportSVG ExportType, float Factor,
                            bool attrID) const {
  RecalcBeforeOutput();
  // The whole text is built before the file is touched: a failing item leaves no file behind.
  const std::string text = BuildSVG(*this, ExportType, Factor, attrID, true);
  WriteFileReplacing(aFilename, kByteOrderMark + text);
}

std::string TPNDBaseLabel::PictureAsPNG(const std::vector<uint8_t>& aBytes) const {
  const bool png = aBytes.size() >= sizeof kPngSignature &&
                   std::equal(std::begin(kPngSignature), std::end(kPngSignature), aBytes.begin());
  if (!png) throw ENotSupportedException("The picture is not a PNG image and can not be converted");
  return std::string(aBytes.begin(), aBytes.end());
}

void TPNDBaseLabel::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  for (const auto& item : fItems)
    if (Exported(*item)) item->CheckFit(aMinX, aMaxX, aMinY, aMaxY);
  if (aMinX < 0) aMinX = 0;
  if (aMinY < 0) aMinY = 0;
}

}  // namespace pnd
