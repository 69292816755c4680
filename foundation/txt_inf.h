// A laid-out text line and the list of them that text measurement fills and that text items,
// painters and the SVG writer read.
#pragma once

#include <cstdint>
#include <vector>

namespace pnd {

struct TQZLTxtInf {
  // 1-based position of the line's first character in the laid-out text. Positions and counts are
  // UTF-16 code units, because they are stored in files and exchanged with hosts.
  int32_t txF = 0;
  // Number of characters of the line: its words, the blanks up to the next line's first word and
  // the line-break characters that end it (a count, not an end index).
  int32_t txT = 0;
  // Left edge and top of the line in base units, relative to the box.
  int64_t bX = 0;
  int64_t bY = 0;

  friend bool operator==(const TQZLTxtInf&, const TQZLTxtInf&) = default;
};

using TxtLines = std::vector<TQZLTxtInf>;

}  // namespace pnd
