#include "foundation/paper_table.h"

#include "foundation/text_encoding.h"

namespace pnd {

const std::array<TPaperInfo, kPaperCount> PaperTable = {{
    {210.0f, 297.0f, "A4", 9},
    {139.7f, 215.9f, "STATEMENT", 6},
    {184.15f, 266.7f, "EXECUTIVE", 7},
    {215.9f, 279.4f, "LETTER", 1},
    {215.9f, 355.6f, "LEGAL", 5},
    {148.0f, 210.0f, "A5", 11},
    {297.0f, 420.0f, "A3", 8},
    {279.4f, 431.8f, "TABLOID", 3},
    {431.8f, 279.4f, "LEDGER", 4},
    {250.0f, 354.0f, "B4", 12},
    {182.0f, 257.0f, "B5", 13},
    {215.0f, 275.0f, "Quarto", 15},
    {110.0f, 220.0f, "Sobre DL", 27},
    {162.0f, 229.0f, "Sobre C5", 28},
    {324.0f, 458.0f, "Sobre C3", 29},
    {229.0f, 324.0f, "Sobre C4", 30},
    {114.0f, 162.0f, "Sobre C6", 31},
    {114.0f, 229.0f, "Sobre C65", 32},
    {250.0f, 353.0f, "Sobre B4", 33},
    {176.0f, 250.0f, "Sobre B5", 34},
    {176.0f, 125.0f, "Sobre B6", 35},
    {110.0f, 230.0f, "Italy", 36},
    {250.0f, 353.0f, "B4 (ISO)", 42},
    {100.0f, 148.0f, "Japanese Postcard", 43},
    {200.0f, 148.0f, "Japanese Doble", 82},
    {220.0f, 220.0f, "Sobre Invite", 47},
    {200.0f, 200.0f, "User", kUserPaperCode},
}};

uint16_t FindPaper(std::string_view aName, float& aWidth, float& aHeight) {
  for (const TPaperInfo& paper : PaperTable) {
    if (SameTextAscii(paper.Name, aName)) {
      aWidth = paper.Width;
      aHeight = paper.Height;
      return paper.Code;
    }
  }
  return kNoPaperCode;
}

int32_t UserPaperIndex() {
  for (size_t i = 0; i < PaperTable.size(); ++i) {
    if (PaperTable[i].Code == kUserPaperCode) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace pnd
