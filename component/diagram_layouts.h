// The rules of the diagram layouts that do not need a document, for the layouts themselves and for
// tests, and the sheet every loaded chart is drawn on. The layouts are reached through
// TPNDFactory::LoadDiagram and TPNDFactory::LoadGantt.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;

// A chart is drawn on one sheet, the paper its loader sets: a document in labelling mode turns to
// the flow-chart mode (its label grid would shift the chart by the margins and cut it at the
// label's edge); a document in any other mode keeps it.
void UseDiagramSheet(TPNDBaseLabel& aOwner);

// Whether the loader hands the text to the Gantt chart: a "@startgantt" tag anywhere, or a line
// that begins with the word "gantt" (blanks before it, any case; CR, LF and CR LF end lines).
bool IsGanttDiagramText(const std::string& aText);

// The font height (micrometres) at which a box text is expected to fit a 40 x 18 mm flow box of
// the shape, from character counts (UTF-16 units) alone: 4000 down to 1750 in steps of 250, else
// 1500. Nothing is measured.
int32_t FitFlowFontHeight(const std::string& aText, TQZLFlowType aShape);

// The sideways offset (micrometres) of sibling aOrder of aCount in a cause-and-effect chart:
// alternately left and right of the attachment point, 50 mm apart.
int64_t IshikawaSiblingOffset(int32_t aOrder, int32_t aCount);

}  // namespace pnd
