// The paper sizes a document can name, each with the printer's paper code (the Windows
// paper-size number). The measure dialogs list the names in table order; the sheet measure
// looks a stored paper name up to get its size.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pnd {

struct TPaperInfo {
  float Width;   // millimetres
  float Height;  // millimetres
  std::string_view Name;
  uint16_t Code;
};

inline constexpr size_t kPaperCount = 27;
// The code that marks the custom size "User".
inline constexpr uint16_t kUserPaperCode = 256;
// FindPaper's answer for a name the table does not hold.
inline constexpr uint16_t kNoPaperCode = 0xFFFF;

extern const std::array<TPaperInfo, kPaperCount> PaperTable;

// Looks aName up without regard to ASCII case. On a match sets aWidth and aHeight (millimetres)
// and returns the row's code; otherwise returns kNoPaperCode and leaves both untouched.
uint16_t FindPaper(std::string_view aName, float& aWidth, float& aHeight);

// Row index of the custom paper (code 256), or -1 if the table has none.
int32_t UserPaperIndex();

}  // namespace pnd
