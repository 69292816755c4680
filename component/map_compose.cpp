// The map background composition of the component: tiles fetched over HTTP, drawn on one
// picture, saved as PNG in the image folder.
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPen>

#include <string>

#include "component/http_client.h"
#include "component/pondari_vcl.h"
#include "document/mapping.h"
#include "foundation/exceptions.h"
#include "foundation/file_replace.h"
#include "foundation/image_folder.h"
#include "foundation/map_services.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// Compares byte by byte; "-3.70" without ",.-" becomes "370".
std::string Without(const std::string& aText, std::string_view aDropped) {
  std::string out;
  for (const char c : aText)
    if (aDropped.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

// The picture of one tile; a type other than PNG and JPEG gives a null picture (left white).
QImage DecodeTile(const THttpResponse& aResponse, const std::string& aType) {
  // Expects aType in lower case, as ComposeMapTiles passes it. A search instead of a comparison
  // also accepts a type followed by parameters.
  const char* format = aType.find("image/png") != std::string::npos    ? "PNG"
                       : aType.find("image/jpeg") != std::string::npos ? "JPEG"
                                                                       : nullptr;
  if (format == nullptr) return {};
  // The array only points into the response body, so aResponse has to outlive the reading; the
  // returned image holds its own pixels.
  QByteArray bytes = QByteArray::fromRawData(aResponse.Body.data(), static_cast<qsizetype>(aResponse.Body.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  QImage image = reader.read();
  if (image.isNull()) throw EPondari("Error loading image: " + reader.errorString().toStdString());
  return image;
}

}  // namespace

// Plans the tiles at once and leaves the fetching to the event loop, so with a running application
// the call returns before the picture exists. A failed plan is reported immediately, a failed
// fetch later, both through MapImageFailed.
void TPondariVCL::ComposeImage(const std::string& aLatitud, const std::string& aLongitud, int32_t aZoom,
                               int32_t aWidth, int32_t aHeight) {
  // LoadMap is not given the zoom, so it has to be set beforehand.
  Mapping().SetZoom(aZoom);
  if (!Mapping().LoadMap(aLatitud, aLongitud, aWidth, aHeight)) {
    MapImageFailed();
    return;
  }
  // The queued call may run after this object is gone. The weak pointer lets it notice that before
  // touching this, and the texts are captured as copies because the caller's references may have
  // ended too.
  const std::weak_ptr<char> alive = fAlive;
  auto body = [this, alive, aLatitud, aLongitud, aZoom, aWidth, aHeight] {
    if (alive.expired()) return;
    // Nothing may escape from here, since Qt does not support exceptions passing through its event
    // loop.
    try {
      ComposeMapTiles(aLatitud, aLongitud, aZoom, aWidth, aHeight);
    } catch (...) {
      try {
        MapImageFailed();
      } catch (...) {
        // The failure completion itself failed: nothing is left to tell anyone.
      }
    }
  };
  // Without an application object there is no event loop to deliver the call, so the composition
  // finishes before ComposeImage returns.
  if (QCoreApplication::instance() == nullptr) {
    body();
    return;
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), body, Qt::QueuedConnection);
}

// All or nothing: the first tile that fails raises, and then no file is written and no completion
// is called from here.
void TPondariVCL::ComposeMapTiles(const std::string& aLatitud, const std::string& aLongitud, int32_t aZoom,
                                  int32_t aWidth, int32_t aHeight) {
  const TMapServices services = MapServices();
  THttpClient client;
  QImage picture(aWidth, aHeight, QImage::Format_RGB888);
  if (picture.isNull() && aWidth > 0 && aHeight > 0)
    throw EPondari("The picture of " + std::to_string(aWidth) + " x " + std::to_string(aHeight) +
                   " pixels can not be created");
  // A new QImage holds undefined pixels; white is what shows wherever no tile is drawn.
  picture.fill(Qt::white);
  {
    // The painter's block closes before the picture is encoded, so that painting has ended by
    // then.
    QPainter painter;
    if (!picture.isNull()) painter.begin(&picture);
    const std::vector<std::string> headers = {"User-Agent: " + services.UserAgent()};
    const TPNDMapping& planner = Mapping();
    for (int i = 0; i < planner.NumTiles(); ++i) {
      const TQZLTileInfo tile = planner.GetTile(i);
      if (tile.URL.empty()) continue;
      try {
        const THttpResponse response = client.Get(tile.URL, headers);
        const std::string type = LowerCaseAscii(response.ContentType);
        // The client returns error statuses as normal answers, so they are sorted out here.
        if (response.Status != 200)
          throw EPondari("Error HTTP " + std::to_string(response.Status) + " to load tile " + std::to_string(i) + ": " +
                         tile.URL);
        // Map servers can report an error as XML with status 200. Testing for it before the image
        // test keeps the server's own text in the message; "image/svg+xml" is refused here as
        // well.
        if (type.find("xml") != std::string::npos) throw EPondari("Error WMS: " + ValidUtf8(response.Body));
        if (type.find("image/") == std::string::npos) throw EPondari("Content-Type not expected: " + type);
        const QImage image = DecodeTile(response, type);
        if (!image.isNull() && painter.isActive()) painter.drawImage(tile.X, tile.Y, image);
      } catch (const std::exception& e) {
        // Adds the tile's number and address to errors that lack them, such as a time-out reported
        // by curl.
        throw EPondari("Error on tile " + std::to_string(i) + ": " + e.what() + " - URL: " + tile.URL);
      }
    }
    if (planner.ShowCenter() && painter.isActive()) {
      // Lines without their end pixel: 20 pixels each way across the centre.
      painter.setRenderHint(QPainter::Antialiasing, false);
      // Width 0 is a cosmetic pen, one pixel wide under any scaling.
      painter.setPen(QPen(QColor(255, 0, 0), 0));
      // For 400 x 300 the centre is 200, 150: the horizontal line covers x 190 to 209 and the
      // vertical one y 140 to 159.
      const int cx = aWidth / 2, cy = aHeight / 2;
      painter.drawLine(cx - 10, cy, cx + 9, cy);
      painter.drawLine(cx, cy - 10, cx, cy + 9);
    }
  }
  // Encoding goes to memory first, so a failure there leaves an existing file untouched.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) throw EPondari("The map picture could not be encoded");
  // The name drops the separators of both texts and the longitude's minus sign (stored pictures
  // are named so), in the folder the image-folder rule resolves.
  const std::string name =
      Without(aLatitud, ",.") + "_" + Without(aLongitud, ",.-") + "_" + std::to_string(aZoom) + ".png";
  // "40.4168", "-3.7038" and zoom 15 give 404168_37038_15.png; a minus sign in the latitude stays.
  const std::string file = ImageFilePath(ImageFolder, name, ExecutableFolder());
  WriteFileReplacing(file, std::string_view(png.constData(), static_cast<size_t>(png.size())));
  // The name is set before the completions run, so that they can find the finished picture through
  // Mapping(). The loading state is cleared last, after both have returned.
  Mapping().SetFileName(file);
  MapImageComposed();
  if (OnComposeImage) OnComposeImage(this);
  Mapping().SetLoading(false);
}

}  // namespace pnd
