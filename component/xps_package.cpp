#include "component/xps_package.h"

#include <zip.h>

#include <charconv>
#include <cmath>
#include <utility>

#include <QByteArray>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

constexpr const char* kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kRequired = "http://schemas.microsoft.com/xps/2005/06/required-resource";

std::string PageName(size_t aIndex) { return "Documents/1/Pages/" + std::to_string(aIndex + 1) + ".fpage"; }

std::string ContentTypes() {
  return std::string(kXml) +
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
         "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
         "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
         "<Default Extension=\"png\" ContentType=\"image/png\"/>"
         "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
         "<Default Extension=\"odttf\" ContentType=\"application/vnd.ms-package.obfuscated-opentype\"/>"
         "</Types>";
}

std::string PageRelationships(const TXpsPage& aPage) {
  std::string out = std::string(kXml) + "<Relationships xmlns=\"" + kRelationships + "\">";
  for (size_t i = 0; i < aPage.resources.size(); ++i)
    out += "<Relationship Id=\"R" + std::to_string(i + 1) + "\" Type=\"" + kRequired + "\" Target=\"" +
           aPage.resources[i] + "\"/>";
  return out + "</Relationships>";
}

struct TPart {
  std::string name;  // without the leading slash
  const std::string* bytes;
  bool compressed;
};

[[noreturn]] void Failed(const std::string& aWhat, zip_error_t* aError = nullptr) {
  std::string text = "The XPS package could not be written (" + aWhat + ")";
  if (aError) {
    text += std::string(": ") + zip_error_strerror(aError);
    zip_error_fini(aError);
  }
  throw EInvalidOpException(text);
}

// The ZIP archive of the parts, built in memory.
std::string Zip(const std::vector<TPart>& aParts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!memory) Failed("buffer", &error);
  zip_error_fini(&error);
  zip_source_keep(memory);
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(memory);
    Failed("archive", &error);
  }
  zip_error_fini(&error);
  auto fail = [&](const std::string& aWhat) {
    zip_discard(archive);
    zip_source_free(memory);
    Failed(aWhat);
  };
  for (const TPart& part : aParts) {
    zip_source_t* source = zip_source_buffer(archive, part.bytes->data(), part.bytes->size(), 0);
    if (!source) fail("part " + part.name);
    const zip_int64_t index = zip_file_add(archive, part.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      fail("part " + part.name);
    }
    if (!part.compressed && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) < 0)
      fail("part " + part.name);
  }
  if (zip_close(archive) < 0) fail("closing");
  std::string out;
  if (zip_source_open(memory) < 0) {
    zip_source_free(memory);
    Failed("reading back");
  }
  char chunk[65536];
  zip_int64_t n = 0;
  while ((n = zip_source_read(memory, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
  zip_source_close(memory);
  zip_source_free(memory);
  if (n < 0) Failed("reading back");
  return out;
}

}  // namespace

void AppendXpsNumber(std::string& aOut, double aValue) {
  const float v = std::isfinite(aValue) ? static_cast<float>(aValue) : 0.0f;
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0f : v, std::chars_format::fixed).ptr;
  aOut.append(buf, end);
}

std::string XpsNumber(double aValue) {
  std::string out;
  AppendXpsNumber(out, aValue);
  return out;
}

std::string ObfuscateFont(std::string aFont, std::string_view aGuid) {
  // Hexadecimal digits only: the GUID's dashes are skipped.
  const QByteArray key = QByteArray::fromHex(QByteArray(aGuid.data(), static_cast<qsizetype>(aGuid.size())));
  if (key.size() != 16) throw EInvalidOpException("The font part's name holds no GUID");
  for (size_t i = 0; i < 32 && i < aFont.size(); ++i)
    aFont[i] = static_cast<char>(static_cast<uint8_t>(aFont[i]) ^ static_cast<uint8_t>(key[15 - static_cast<qsizetype>(i % 16)]));
  return aFont;
}

std::string XpsPackage(const std::vector<TXpsPage>& aPages, const std::vector<TXpsResource>& aResources) {
  if (aPages.empty()) Failed("no page");
  const std::string types = ContentTypes();
  const std::string rels = std::string(kXml) + "<Relationships xmlns=\"" + kRelationships +
                           "\"><Relationship Id=\"R0\" "
                           "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
                           "Target=\"/FixedDocumentSequence.fdseq\"/></Relationships>";
  const std::string sequence = std::string(kXml) +
                               "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                               "<DocumentReference Source=\"/Documents/1/FixedDocument.fdoc\"/></FixedDocumentSequence>";
  std::string document = std::string(kXml) + "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
  std::vector<std::string> pages, pageRels;
  pages.reserve(aPages.size());
  pageRels.reserve(aPages.size());
  for (size_t i = 0; i < aPages.size(); ++i) {
    const TXpsPage& page = aPages[i];
    const std::string w = XpsNumber(page.width), h = XpsNumber(page.height);
    document += "<PageContent Source=\"/" + PageName(i) + "\" Width=\"" + w + "\" Height=\"" + h + "\"/>";
    pages.push_back(std::string(kXml) + "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" xml:lang=\"und\" Width=\"" +
                    w + "\" Height=\"" + h + "\">" + page.content + "</FixedPage>");
    pageRels.push_back(PageRelationships(page));
  }
  document += "</FixedDocument>";

  std::vector<TPart> parts = {{"[Content_Types].xml", &types, true},
                              {"_rels/.rels", &rels, true},
                              {"FixedDocumentSequence.fdseq", &sequence, true},
                              {"Documents/1/FixedDocument.fdoc", &document, true}};
  for (size_t i = 0; i < aPages.size(); ++i) {
    parts.push_back({PageName(i), &pages[i], true});
    parts.push_back({"Documents/1/Pages/_rels/" + std::to_string(i + 1) + ".fpage.rels", &pageRels[i], true});
  }
  for (const TXpsResource& r : aResources) parts.push_back({r.name.substr(1), &r.bytes, r.compressed});
  return Zip(parts);
}

}  // namespace pnd
