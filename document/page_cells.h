// The label cells of one page of a print run, in printing order, and what a run is planned from.
// Filling, previewing and exporting a page walk the same cells, so that they agree cell by cell;
// the walk visits only cells that show a label, so its work follows the labels on the page and
// never the size of the sheet's grid.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pnd {

class TPNDBaseLabel;
class TPNDMeasure;

// The most label cells one sheet may have: a grid past it is refused before a run is planned.
inline constexpr int64_t kMaxSheetCells = INT32_MAX;

// Calls aCell(row, column, label) for every cell of page aPage (1-based rows and columns) whose
// label number, counted from aFirstLabel, does not pass aLastLabel. Page 1 starts at the run's
// first cell (aFirstRow, aFirstCol), later pages at row 1, column 1. Returns the number of the
// label after the page.
template <class TCell>
int64_t ForEachPageCell(int32_t aRows, int32_t aColumns, int32_t aFirstRow, int32_t aFirstCol, int32_t aPage,
                        int64_t aFirstLabel, int64_t aLastLabel, TCell&& aCell) {
  int64_t label = aFirstLabel;
  if (aColumns < 1) return label;
  int32_t column = aPage == 1 ? aFirstCol : 1;
  for (int32_t row = aPage == 1 ? aFirstRow : 1; row <= aRows && label <= aLastLabel; ++row) {
    for (; column <= aColumns && label <= aLastLabel; ++column, ++label) aCell(row, column, label);
    column = 1;
  }
  return label;
}

// Raises ERangeError when the sheet's rows times columns pass kMaxSheetCells.
void CheckSheetGrid(const TPNDMeasure& aMeasure);

// How far the sheet's grid may pass its paper: what a printer's paper feed and a PDF viewer's
// rounding take without cutting a label off.
inline constexpr int64_t kGridOverPaper = 500;  // base points (0.5 mm)

// The last row and the last column (1-based) that a run of aLabels labels takes on any of its
// pages, as ForEachPageCell walks them: page 1 from (aFirstRow, aFirstCol), later pages from the
// first cell. (0, 0) for a run without labels.
std::pair<int64_t, int64_t> RunReach(int32_t aRows, int32_t aColumns, int32_t aFirstRow, int32_t aFirstCol,
                                     int64_t aLabels);

// Raises ERangeError naming both sizes when the label grid of the planned run (left or top
// margin, then the labels and the gaps between them as far as the run's labels reach) is wider
// or, on sheets, taller than the paper by more than kGridOverPaper: a label would be cut off.
// Continuous paper has no height to pass.
void CheckGridOnPaper(const TPNDBaseLabel& aDocument);

// Raises EInvalidOpException when the planned run is bound to a data source (linked, one
// selected) that gives no labels: no records, no source of the selected name, or records whose
// repeat field asks for none. Printed or exported, its labels would show no data or the fields'
// names.
void CheckRunHasRecords(const TPNDBaseLabel& aDocument);

// The cells (row, column) that show a label on some page of the planned run, in row order: those
// of page 1 and those of page 2, whose first ones every later page uses. Preview copies carry
// 16-bit cells, so a cell past row or column 32767 raises ERangeError.
std::vector<std::pair<int32_t, int32_t>> RunCells(const TPNDBaseLabel& aDocument);

// Leaves the document without a run after a refused plan: no labels, no pages, no preview copies
// and nothing planned; whether the document needs saving stays as it was.
void EmptyRun(TPNDBaseLabel& aDocument);

// What a print run is planned from, as bytes: the sheet, the run's settings, the counters, the data
// binding and the record of every visible, printable, data-bound item. A plan whose inputs differ
// from the document's present ones is out of date.
std::string PrintRunInputs(const TPNDBaseLabel& aDocument);

}  // namespace pnd
