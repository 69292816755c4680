#include "support/barcode_reader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/test_support.h"

namespace pnd::test {

void WriteModulesPgm(const std::string& path, const ModuleRows& rows, int scale, int quiet) {
  size_t cols = 0;
  for (const auto& r : rows) cols = std::max(cols, r.size());
  const size_t w = (cols + 2 * quiet) * scale;
  const size_t h = (rows.size() + 2 * quiet) * scale;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << "P5\n" << w << ' ' << h << "\n255\n";
  // Every module row is `scale` equal pixel rows: one row buffer is written that often, instead
  // of a whole image that thousands of symbols per test would allocate and fill in turn.
  const std::string light(w, static_cast<char>(255));
  auto put = [&out](const std::string& row, size_t times) {
    for (size_t i = 0; i < times; ++i) out.write(row.data(), static_cast<std::streamsize>(row.size()));
  };
  put(light, static_cast<size_t>(quiet * scale));
  std::string row;
  for (const std::string& modules : rows) {
    row = light;
    for (size_t x = 0; x < modules.size(); ++x) {
      const char c = modules[x];
      if (c == '1' || c == '#' || c == 'X') row.replace((x + quiet) * scale, static_cast<size_t>(scale), static_cast<size_t>(scale), '\0');
    }
    put(row, static_cast<size_t>(scale));
  }
  put(light, static_cast<size_t>(quiet * scale));
  if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {
std::string ValueOf(const std::string& line) {
  auto colon = line.find(':');
  if (colon == std::string::npos) return {};
  auto start = line.find_first_not_of(' ', colon + 1);
  return start == std::string::npos ? std::string() : line.substr(start);
}
}  // namespace

std::vector<DecodeResult> DecodeFiles(const std::vector<std::string>& files,
                                      const std::string& options) {
  std::vector<DecodeResult> results;
  if (files.empty()) return results;
  std::string cmd = "ZXingReader " + options;
  for (const auto& f : files) cmd += " '" + f + "'";
  cmd += " 2>&1";
  std::string out = RunCommand(cmd);

  // With one file ZXingReader prints no "File:" header; start a record for it up front.
  std::istringstream in(out);
  std::string line;
  if (files.size() == 1) { DecodeResult r; r.file = files[0]; results.push_back(r); }
  while (std::getline(in, line)) {
    if (line.rfind("File:", 0) == 0) {
      DecodeResult r; r.file = ValueOf(line); results.push_back(r);
      continue;
    }
    if (results.empty()) continue;
    DecodeResult& r = results.back();
    if (line.rfind("Text:", 0) == 0) {
      r.found = true;
      std::string v = ValueOf(line);
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      r.text = v;
    } else if (line.rfind("Bytes:", 0) == 0) {
      r.bytes = HexParse(ValueOf(line));
    } else if (line.rfind("Format:", 0) == 0) {
      r.format = ValueOf(line);
    } else if (line.rfind("Rotation:", 0) == 0) {
      r.rotation = ValueOf(line);
    } else if (line.rfind("IsMirrored:", 0) == 0) {
      r.mirrored = ValueOf(line);
    } else if (line.rfind("Identifier:", 0) == 0) {
      r.identifier = ValueOf(line);
    } else if (line.rfind("Content:", 0) == 0) {
      r.content = ValueOf(line);
    }
  }
  // A second decode of the same file can hold several symbols; keep one record per file name.
  return results;
}

DecodeResult DecodeFile(const std::string& file, const std::string& options) {
  auto all = DecodeFiles({file}, options);
  if (!all.empty()) return all.front();
  DecodeResult none;
  none.file = file;
  return none;
}

}  // namespace pnd::test
