#include "component/xps_export.h"

#include <zip.h>

#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QImageWriter>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

constexpr const char* kPageName = "Documents/1/Pages/1.fpage";
constexpr const char* kPictureName = "Resources/page.png";

// A length in XPS units with a point whatever the locale, to a ten-thousandth.
std::string Number(double v) {
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4).ptr;
  std::string s(buf, end);
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    const bool point = s.back() == '.';
    s.pop_back();
    if (point) break;
  }
  return s;
}

// The package's parts, names without the leading slash.
// aPictureWidth and aPictureHeight: the picture's size in XPS units, from its pixels and the
// resolution it records, which is how readers measure a brush's Viewbox.
std::vector<std::pair<std::string, std::string>> Parts(const std::string& aPng, double aPictureWidth, double aPictureHeight,
                                                       double aWidth, double aHeight) {
  const std::string w = Number(aWidth), h = Number(aHeight);
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  return {
      {"[Content_Types].xml",
       xml + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
             "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
             "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
             "<Default Extension=\"png\" ContentType=\"image/png\"/>"
             "</Types>"},
      {"_rels/.rels",
       xml + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"R0\" Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
             "Target=\"/FixedDocumentSequence.fdseq\"/></Relationships>"},
      {"FixedDocumentSequence.fdseq",
       xml + "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
             "<DocumentReference Source=\"/Documents/1/FixedDocument.fdoc\"/></FixedDocumentSequence>"},
      {"Documents/1/FixedDocument.fdoc",
       xml + "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
             "<PageContent Source=\"/" + kPageName + "\" Width=\"" + w + "\" Height=\"" + h +
             "\"/></FixedDocument>"},
      {kPageName,
       xml + "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" xml:lang=\"und\" Width=\"" + w +
             "\" Height=\"" + h + "\"><Path Data=\"M 0,0 L " + w + ",0 " + w + "," + h + " 0," + h +
             " Z\"><Path.Fill><ImageBrush ImageSource=\"/" + kPictureName + "\" Viewbox=\"0,0," +
             Number(aPictureWidth) + "," + Number(aPictureHeight) +
             "\" ViewboxUnits=\"Absolute\" Viewport=\"0,0," + w + "," + h +
             "\" ViewportUnits=\"Absolute\" TileMode=\"None\"/></Path.Fill></Path></FixedPage>"},
      {"Documents/1/Pages/_rels/1.fpage.rels",
       xml + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"R1\" Type=\"http://schemas.microsoft.com/xps/2005/06/required-resource\" "
             "Target=\"/" + kPictureName + "\"/></Relationships>"},
      {kPictureName, aPng},
  };
}

[[noreturn]] void Failed(const char* aWhat, zip_error_t* aError) {
  const std::string text = std::string("The XPS package could not be written (") + aWhat + "): " +
                           (aError ? zip_error_strerror(aError) : "");
  if (aError) zip_error_fini(aError);
  throw EInvalidOpException(text);
}

// The ZIP archive of the parts, built in memory.
std::string Package(const std::vector<std::pair<std::string, std::string>>& aParts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!memory) Failed("buffer", &error);
  zip_source_keep(memory);
  zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(memory);
    Failed("archive", &error);
  }
  for (const auto& [name, bytes] : aParts) {
    zip_source_t* part = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!part || zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      if (part) zip_source_free(part);
      zip_discard(archive);
      zip_source_free(memory);
      throw EInvalidOpException("The XPS package could not be written (part " + name + ")");
    }
  }
  if (zip_close(archive) < 0) {
    zip_discard(archive);
    zip_source_free(memory);
    throw EInvalidOpException("The XPS package could not be written (closing)");
  }
  std::string out;
  if (zip_source_open(memory) < 0) {
    zip_source_free(memory);
    throw EInvalidOpException("The XPS package could not be read back");
  }
  char chunk[65536];
  zip_int64_t n = 0;
  while ((n = zip_source_read(memory, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
  zip_source_close(memory);
  zip_source_free(memory);
  if (n < 0) throw EInvalidOpException("The XPS package could not be read back");
  return out;
}

}  // namespace

void WriteXpsPage(const QImage& aPage, double aWidth, double aHeight, QIODevice& aDevice) {
  if (aPage.dotsPerMeterX() <= 0 || aPage.dotsPerMeterY() <= 0)
    throw EInvalidOpException("The XPS page picture has no resolution");
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(aPage)) throw EInvalidOpException("The XPS page picture could not be encoded");
  }
  const std::string package =
      Package(Parts(std::string(png.constData(), static_cast<size_t>(png.size())),
                    aPage.width() * 96.0 / (aPage.dotsPerMeterX() * 0.0254),
                    aPage.height() * 96.0 / (aPage.dotsPerMeterY() * 0.0254), aWidth, aHeight));
  if (aDevice.write(package.data(), static_cast<qint64>(package.size())) != static_cast<qint64>(package.size()))
    throw EInvalidOpException("The XPS file could not be written");
}

}  // namespace pnd
