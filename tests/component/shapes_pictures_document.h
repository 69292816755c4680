// A 120 x 90 mm label with every variant of circles, ellipses, sectors and pictures: filled,
// unfilled, pen 0 and dashed shapes; sectors of sweeps 0 to 360 and a turned one; pictures with
// every frame, filter and alignment, padding, corner radius, embedded PNG, JPEG and GIF bytes and
// file references. Each picture is one solid colour, so that its centre shows that colour.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/image_component.h"
#include "render/line_components.h"
#include "support/test_support.h"

namespace pnd::test {

inline std::vector<uint8_t> EncodedPicture(int w, int h, QRgb aColour, const char* aFormat) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(aColour);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, aFormat);
  return std::vector<uint8_t>(data.begin(), data.end());
}

struct TPictureCase {
  const char* file;
  const char* format;  // "GIF": made by ImageMagick, which the test needs
  int w, h;
  QRgb colour;
  TQZLFrame frame;
  TQZLImgFilter filter;
  TQZLImgAlign align;
  bool embedded;
  float padding, radius, pen;
  bool filled;
};

// The pictures, placed in a grid of 20 x 15 mm cells from (5, 45) mm.
inline const std::vector<TPictureCase>& PictureCases() {
  using F = TQZLFrame;
  using I = TQZLImgFilter;
  using A = TQZLImgAlign;
  static const std::vector<TPictureCase> pictures = {
      {"red.png", "PNG", 8, 8, qRgb(220, 30, 30), F::pfNone, I::ifNone, A::iaCenter, true, 0, 0, 0, false},
      {"green.jpg", "JPEG", 8, 4, qRgb(30, 160, 60), F::pfRectangle, I::ifNone, A::iaLeftTop, true, 1, 2, 0.3f, true},
      {"blue.gif", "GIF", 4, 8, qRgb(40, 60, 220), F::pfCircle, I::ifNone, A::iaRightBottom, true, 0, 0, 0.3f, false},
      {"grey.png", "PNG", 8, 8, qRgb(220, 30, 30), F::pfCropCircle, I::ifGrayScale, A::iaCenter, true, 0, 0, 0, false},
      {"bw.png", "PNG", 8, 8, qRgb(20, 20, 20), F::pfNone, I::ifBlackWhite, A::iaCenter, true, 0, 0, 0, false},
      {"ref.png", "PNG", 8, 8, qRgb(240, 160, 0), F::pfRectangle, I::ifNone, A::iaCenter, false, 1, 0, 0.5f, false},
      {"ref-wide.png", "PNG", 16, 4, qRgb(120, 0, 160), F::pfNone, I::ifNone, A::iaLeftTop, false, 0, 0, 0, false},
      {"crop-filled.png", "PNG", 8, 8, qRgb(0, 150, 150), F::pfCropCircle, I::ifNone, A::iaCenter, true, 1, 0, 0.4f,
       true},
  };
  return pictures;
}

// Writes the picture files into aSource and builds the label; the image folder is aFolder.
inline void BuildShapesAndPictures(TPondariVCL& doc, const std::filesystem::path& aSource,
                                   const std::filesystem::path& aFolder) {
  doc.Measure().SetPaperSizeMM(120, 90);
  doc.Measure().SetLabelSizeMM(120, 90);
  doc.Measure().SetMarginLeft(0);  // the one label fills the paper
  doc.Measure().SetMarginTop(0);
  doc.ImageFolder = aFolder.string();
  auto mm = [](double v) { return static_cast<int64_t>(v * 1000 + 0.5); };
  const TAlphaColor back = 0xFFB0D0F0;
  // Circles and ellipses: filled, unfilled, filled with pen 0, dashed.
  for (int i = 0; i < 4; ++i) {
    TPNDCircle& c = *TPNDFactory::AddBaseCircle(doc, mm(10 + 15 * i), mm(10), mm(6));
    TPNDEllipse& e = *TPNDFactory::AddBaseEllipse(doc, mm(70 + 13 * i), mm(10), mm(6), mm(4));
    for (TPNDRoundItem* item : {static_cast<TPNDRoundItem*>(&c), static_cast<TPNDRoundItem*>(&e)}) {
      item->SetBackColor(back);
      item->SetPenWidth(i == 2 ? 0 : 0.5f);
      item->SetFilled(i == 0 || i == 2);
      if (i == 3) item->SetLineType(TQZLineType::ii22);
    }
  }
  // Sectors: sweeps 0, 90, 180, 180.5, 359.9 and 360 from 0 degrees, and a quarter turned by 90.
  const float sweeps[] = {0, 90, 180, 180.5f, 359.9f, 360};
  for (int i = 0; i < 6; ++i) {
    TPNDSector& s = *TPNDFactory::AddBaseSector(doc, mm(10 + 17 * i), mm(30), mm(7), 0, sweeps[i]);
    s.SetBackColor(back);
    s.SetPenWidth(0.4f);
  }
  TPNDSector& turned = *TPNDFactory::AddBaseSector(doc, mm(112), mm(30), mm(5), 0, 90);
  turned.SetBackColor(back);
  turned.SetAngle(TQZLAngle::ag90);
  // Pictures.
  const auto& pictures = PictureCases();
  for (size_t i = 0; i < pictures.size(); ++i) {
    const TPictureCase& p = pictures[i];
    const std::filesystem::path file = aSource / p.file;
    if (std::string(p.format) == "GIF") {
      char colour[32];
      std::snprintf(colour, sizeof colour, "rgb(%d,%d,%d)", qRed(p.colour), qGreen(p.colour), qBlue(p.colour));
      RunCommand("convert -size " + std::to_string(p.w) + "x" + std::to_string(p.h) + " xc:'" + colour + "' " +
                 file.string());
    } else {
      const std::vector<uint8_t> bytes = EncodedPicture(p.w, p.h, p.colour, p.format);
      WriteFileBytes(file.string(), std::string(bytes.begin(), bytes.end()));
    }
    const double x = 5 + 28 * static_cast<double>(i % 4), y = 45 + 22 * static_cast<double>(i / 4);
    TPNDImage& image = *TPNDFactory::AddBaseImage(doc, mm(x), mm(y), mm(24), mm(18), file.string());
    image.SetFrame(p.frame);
    image.SetFilter(p.filter);
    image.SetImageAlign(p.align);
    image.SetEmbeded(p.embedded);
    image.SetPenWidth(p.pen);
    image.SetFilled(p.filled);
    image.SetBackColor(0xFFFFF0C0);
    image.SetPadding(p.padding);
    image.SetRadio(p.radius);
    // An embedded JPEG or GIF keeps its own bytes, as a document loaded from another program has
    // them; the factory's first decode stored PNG bytes.
    if (p.embedded && std::string(p.format) != "PNG") {
      const std::string raw = ReadFileBytes(file.string());
      image.LoadStream(std::vector<uint8_t>(raw.begin(), raw.end()));
    }
  }
}

}  // namespace pnd::test
