// A label with one item of every kind, each in a cell of its own: the SVG golden file of every
// kind, and the printed sheet compared with its page export kind by kind.
#pragma once

#include <cstdint>
#include <filesystem>

#include <QImage>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "render/barcode_component.h"
#include "render/chart_components.h"
#include "render/dimension_component.h"
#include "render/gauge_components.h"
#include "render/image_component.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/table_component.h"
#include "render/text_components.h"

namespace pnd::test {

// One item of every kind but the symbol, each in a cell of its own (40 x 30 mm, six rows of five,
// the first at (5, 5) mm; all lengths times aScale) and with its texts holding kerning pairs, so
// that the viewers' renders can be told apart item by item. The picture (embedded, from a file
// written into aFolder) is four coloured quarters.
inline void BuildAllKinds(TPondariVCL& doc, const std::filesystem::path& aFolder, double aScale = 1) {
  const auto MM = [aScale](double v) { return static_cast<int64_t>(v * aScale * 1000); };
  const auto font = [aScale](double v) { return static_cast<float>(v * aScale); };
  int cell = 0;
  double x = 0, y = 0;
  const auto next = [&] {
    x = 5 + 40 * (cell % 5);
    y = 5 + 30 * (cell / 5);
    ++cell;
  };
  next();
  TPNDPoint& point = *TPNDFactory::AddBasePoint(doc, MM(x + 15), MM(y + 14));
  next();
  TPNDFactory::AddBaseLine(doc, MM(x), MM(y), MM(x + 30), MM(y + 20));
  next();
  TPNDFactory::AddBaseArrowLine(doc, MM(x + 2), MM(y + 12), MM(x + 32), MM(y + 12))->SetText("AVAWAY");
  next();
  TPNDFactory::AddBasePolyLine(doc, {MM(x), MM(y), MM(x + 15), MM(y + 20), MM(x + 30), MM(y)});
  next();
  TPNDFactory::AddBaseArc(doc, MM(x + 2), MM(y + 18), MM(x + 15), MM(y + 4), MM(x + 30), MM(y + 18));
  next();
  TPNDFactory::AddBaseRectangle(doc, MM(x), MM(y), MM(30), MM(20));
  next();
  TPNDFactory::AddBasePolygon(doc, {MM(x), MM(y), MM(x + 30), MM(y + 5), MM(x + 10), MM(y + 20)});
  next();
  TPNDFactory::AddBaseCircle(doc, MM(x + 15), MM(y + 12), MM(8));
  next();
  TPNDFactory::AddBaseEllipse(doc, MM(x + 18), MM(y + 12), MM(12), MM(7));
  next();
  TPNDText& text = *TPNDFactory::AddBaseText(doc, MM(x + 2), MM(y + 4));
  text.SetFontHeight(font(5));
  text.SetText("AVAWAY To");
  next();
  TPNDParagraph& paragraph = *TPNDFactory::AddBaseParagraph(doc, MM(x), MM(y), MM(34), MM(20));
  paragraph.SetFontHeight(font(4));
  paragraph.SetText("A paragraph\nTo WAVY Ye");
  next();
  TPNDFactory::AddBasePDF417(doc, MM(x), MM(y), "pdf 417");
  next();
  TPNDFactory::AddBaseDataMatrix(doc, MM(x), MM(y), "matrix");
  next();
  TPNDFactory::AddBaseQRCode(doc, MM(x), MM(y), "qr code");
  next();
  const std::filesystem::path picture = aFolder / "quarters.png";
  {
    QImage quarters(64, 32, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 160, 60), qRgb(40, 60, 220), qRgb(240, 200, 0)};
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 32; ++j) quarters.setPixel(i, j, colours[(i / 32) + 2 * (j / 16)]);
    quarters.save(QString::fromStdString(picture.string()), "PNG");
  }
  TPNDImage& image = *TPNDFactory::AddBaseImage(doc, MM(x), MM(y), MM(34), MM(22), picture.string());
  image.SetEmbeded(true);
  image.SetAspectRatio(false);
  image.ReadPicture(true);
  next();
  TPNDFlow& flow = *TPNDFactory::AddBaseFlow(doc, MM(x), MM(y), MM(34), MM(20), TQZLFlowType::ftDecision);
  flow.SetFontHeight(font(4));
  flow.SetText("Try\nWAVY");
  TPNDFactory::AddBaseLink(doc, point.InID(), flow.InID(), 1, 2, TQZLinkType::ltDirLine);
  next();
  TPNDFactory::AddBaseTable(doc, MM(x), MM(y), MM(34), MM(22));
  next();
  TPNDFactory::AddBasePolyText(doc, MM(x), MM(y + 2));
  next();
  TPNDFactory::AddBaseRank(doc, MM(x), MM(y), MM(30), MM(8));
  next();
  TPNDFactory::AddBaseNutriScore(doc, MM(x), MM(y), MM(34), MM(18));
  next();
  TPNDFactory::AddBaseLevel(doc, MM(x + 15), MM(y + 12), MM(9));
  next();
  TPNDFactory::AddBaseBezier(doc, {MM(x), MM(y + 20), MM(x + 10), MM(y), MM(x + 20), MM(y + 25), MM(x + 32),
                                   MM(y + 5)});
  next();
  TPNDFactory::AddBaseDim(doc, MM(x + 2), MM(y + 18), MM(x + 32), MM(y + 18), MM(x + 17), MM(y + 24));
  next();
  TPNDFactory::AddBaseSector(doc, MM(x + 15), MM(y + 12), MM(9), 20, 110);
  next();
  TPNDFactory::AddBasePackage(doc, MM(x), MM(y), MM(36), MM(25));
  next();
  TPNDRichText& rich = *TPNDFactory::AddBaseRichText(doc, MM(x), MM(y), MM(36), MM(22));
  rich.SetFontHeight(font(4));
  rich.SetText("<b>WAVY</b> and <i>AVAWAY</i>");
  next();
  // Without its digits: the viewer check reads the digits of one code per file, and this file
  // holds four.
  TPNDFactory::AddBaseBarcode(doc, MM(x), MM(y), "PONDARI-7", TQZLBarType::btCODE128B)->SetShowNumber(false);
}

}  // namespace pnd::test
