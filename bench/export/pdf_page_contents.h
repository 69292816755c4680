// Each page's content stream of a PDF file, decoded (qpdf reads the file; this header holds
// standard types only, as qpdf's headers compile apart).
#pragma once

#include <string>
#include <vector>

namespace pnd::bench {

std::vector<std::string> PdfPageContents(const std::string& aFile);

}  // namespace pnd::bench
