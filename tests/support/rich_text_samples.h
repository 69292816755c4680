// Rich texts that show what the export and the painters must agree on, on a 120 x 90 mm label:
// the four turns; left, centred and right lines; a word wider than its box; an empty line; opaque
// and fully transparent segment backgrounds; a bold item beside a bold segment; underline with
// strike-out; "&" in the text; a quote in a font name. The texts avoid kerning pairs, which SVG
// viewers apply and the painters do not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/base_label.h"
#include "render/rich_text_component.h"

namespace pnd::test {

inline TPNDRichText& AddRichText(TPNDBaseLabel& aDoc, int64_t x1, int64_t y1, int64_t w, int64_t h) {
  TPNDRichText& r = TPNDBaseItem::Create<TPNDRichText>(aDoc, false);
  r.SetBase(1, x1, y1);
  r.SetBase(2, x1 + w, y1 + h);
  r.CalcBounds();
  return r;
}

// The samples, built inside one update bracket of the caller (so that they are laid out).
inline std::vector<TPNDRichText*> AddRichTextSamples(TPNDBaseLabel& aDoc) {
  std::vector<TPNDRichText*> items;
  {
    TPNDRichText& r = AddRichText(aDoc, 5000, 5000, 52000, 34000);
    r.SetFontName("Liberation Sans");
    r.SetFontHeight(4.0f);
    r.SetPaddingX(1.5f);
    r.SetPaddingY(1.0f);
    r.SetFilled(true);
    r.SetBackColor(0xFFFFF4D0);
    r.SetPenWidth(0.2f);
    r.SetText("<C>fresh <B>apples</B> and milk<BR><R>price <S>3.99</S> <FC:C00000>2.49</FC><BR><BR>"
              "<L>Bread & Jam <U><S>old</S></U> <BC:B0E0FF>blue</BC>");
    items.push_back(&r);
  }
  {
    TPNDRichText& r = AddRichText(aDoc, 62000, 5000, 24000, 52000);
    r.SetFontName("Liberation Sans");
    r.SetFontHeight(4.0f);
    r.SetAngle(TQZLAngle::ag90);
    r.SetPaddingX(1.0f);
    r.SetPaddingY(2.0f);
    r.SetPenWidth(0.2f);
    r.SetText("<C>sale <BC:00FFFF00>none</BC><BR><I>today</I> <BC:FFE000>only</BC><BR><R>right");
    items.push_back(&r);
  }
  {
    TPNDRichText& r = AddRichText(aDoc, 5000, 44000, 52000, 24000);
    r.SetFontName("Liberation Sans");
    r.SetFontHeight(3.5f);
    r.SetAngle(TQZLAngle::ag180);
    r.SetBold(true);
    r.SetText("bold item <FS:5>big</FS> <S>struck</S><BR><C>centred");
    items.push_back(&r);
  }
  {
    TPNDRichText& r = AddRichText(aDoc, 90000, 5000, 26000, 60000);
    r.SetFontName("Liberation Serif");
    r.SetFontHeight(4.0f);
    r.SetAngle(TQZLAngle::ag270);
    r.SetPaddingY(1.0f);
    r.SetPenWidth(0.2f);
    r.SetText("<FN:Odd \"Q\" Sans>quoted</FN> <B>bold</B> <R>right<BR>"
              "<L>Supercalifragilisticexpialidocious<BR><C><FC:0000C0>blue</FC>");
    items.push_back(&r);
  }
  return items;
}

}  // namespace pnd::test
