// What the data fuzz targets share: a plain document and a walk over the labels of the selected
// source that reads every field with and without a format, every detail row and every aggregate.
#pragma once

#include <string>

#include "document/base_label.h"
#include "document/data.h"
#include "foundation/exceptions.h"

namespace pnd::fuzz {

class TDataFuzzLabel : public TPNDBaseLabel {
 public:
  TDataFuzzLabel() = default;
};

// Labels walked at most, so that a huge repetition value does not make an input slow.
constexpr int kMaxLabels = 300;

inline void ReadEveryValue(TPNDData& data) {
  const TPNDDatasetItem* source = data.SelectedSource();
  if (!source) return;
  const int labels = std::min(data.Numlabels(), kMaxLabels);
  for (int label = 0; label <= labels; ++label) {
    for (const auto& field : source->Fields()) {
      try {
        data.DataValue(field->Caption(), "");
        data.DataValue(field->Caption(), "#,##0.00;-0.0;'zero'");
      } catch (const ERangeError&) {
        // a record past the data is refused, never read
      }
    }
    for (const auto& detail : source->DataDetails()) {
      const int32_t rows = std::min(data.FirstDetail(detail->Caption()), kMaxLabels);
      for (int32_t r = 0; r <= rows; ++r) {
        for (const auto& field : detail->Fields()) {
          data.DataDetailValue(detail->Caption(), field->Caption(), "");
          data.DataDetailValue(detail->Caption(), field->Caption(), "0.0");
        }
        data.NextDetail(detail->Caption());
      }
      for (const auto& field : detail->Fields())
        for (int f = 0; f < EnumCount<TQZLFooter>(); ++f)
          data.GetDetailCalc(detail->Caption(), field->Caption(), f % 2 ? "0.00" : "", static_cast<TQZLFooter>(f));
    }
    data.NextRecord();
  }
  data.SetPos(labels / 2 + 1);
  data.RestartData();
}

}  // namespace pnd::fuzz
