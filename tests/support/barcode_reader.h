// Independent checks of encoded symbols: module grids are written as binary PGM images and read
// back with ZXingReader, the reference decoder installed by the install step.
#pragma once

#include <string>
#include <vector>

namespace pnd::test {

// One row per string; '1' (or '#', 'X') is a dark module, anything else light.
using ModuleRows = std::vector<std::string>;

// Writes the modules as an 8-bit binary PGM, each module `scale` pixels square, with `quiet`
// light modules around the symbol.
void WriteModulesPgm(const std::string& path, const ModuleRows& rows, int scale = 4, int quiet = 4);

struct DecodeResult {
  std::string file;
  bool found = false;
  std::string text;    // the quoted "Text:" value, quotes removed
  std::string bytes;   // the "Bytes:" line decoded from hexadecimal
  std::string format;  // "QRCode", "DataMatrix", "PDF417", "Code39", ...
  std::string rotation;  // "0 deg", "90 deg", ...: how far the symbol is turned clockwise
  std::string mirrored;  // "false" or "true" (QR code and Data Matrix)
  std::string identifier;  // the symbology identifier, "]C1" for a GS1-128 code
  std::string content;     // "GS1" for GS1 data, "Text" otherwise
};

// Reads every file in one ZXingReader run (one process for a whole batch keeps tests short).
// ZXingReader exits 0 even when it finds nothing, so `found` comes from what it prints.
std::vector<DecodeResult> DecodeFiles(const std::vector<std::string>& files,
                                      const std::string& options = "");
DecodeResult DecodeFile(const std::string& file, const std::string& options = "");

}  // namespace pnd::test
