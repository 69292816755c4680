// What the tests that read PDF files with the readers people use need: node with the npm readers
// of tests/support/pdf_readers (installed by scripts/install-deps.sh) and command-line tools.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "support/test_support.h"

namespace pnd::test {

// Why those readers and aTools cannot run here; empty when they can.
inline std::string MissingPdfReaders(std::initializer_list<const char*> aTools) {
  const std::string readers = std::string(PONDARI_TEST_DATA) + "/../../support/pdf_readers/node_modules";
  namespace fs = std::filesystem;
  if (!HaveTool("node") || !fs::exists(readers + "/mupdf") || !fs::exists(readers + "/pdfjs-dist") ||
      !fs::exists(readers + "/@embedpdf/pdfium"))
    return "node or the npm PDF readers missing (bash scripts/install-deps.sh)";
  for (const char* tool : aTools)
    if (!HaveTool(tool)) return std::string(tool) + " missing (bash scripts/install-deps.sh)";
  return "";
}

}  // namespace pnd::test
