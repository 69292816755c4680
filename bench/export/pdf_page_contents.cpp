/*
 * Reads a PDF with qpdf and collects, in page order, the decoded content stream of each page that
 * has exactly one.
 */
#include "bench/export/pdf_page_contents.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace pnd::bench {

std::vector<std::string> PdfPageContents(const std::string& aFile) {
  QPDF pdf;
  pdf.processFile(aFile.c_str());
  std::vector<std::string> contents;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    QPDFObjectHandle stream = page.getObjectHandle().getKey("/Contents");
    if (stream.isArray() && stream.getArrayNItems() == 1) stream = stream.getArrayItem(0);
    // Pages without contents, or with several streams, are left out, so an index into the result
    // can differ from the page's.
    if (!stream.isStream()) continue;
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    contents.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  return contents;
}

}  // namespace pnd::bench
