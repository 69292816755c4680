#include "component/dialogs/dialog_support.h"

#include <stdexcept>

#include <QPushButton>

namespace pnd {

QPushButton* NamedButton(QWidget* aParent, const char* aName, const QString& aText) {
  auto* button = new QPushButton(aText, aParent);
  button->setObjectName(aName);
  return button;
}

std::vector<THostFileFilter> HostFilters(std::string_view aFilter) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= aFilter.size()) {
    const size_t bar = aFilter.find('|', start);
    const size_t end = bar == std::string_view::npos ? aFilter.size() : bar;
    parts.emplace_back(aFilter.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<THostFileFilter> filters;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    THostFileFilter f;
    f.description = parts[i];
    const std::string& patterns = parts[i + 1];
    size_t from = 0;
    while (from <= patterns.size()) {
      const size_t semi = patterns.find(';', from);
      const size_t to = semi == std::string::npos ? patterns.size() : semi;
      if (to > from) f.patterns.push_back(patterns.substr(from, to - from));
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

void ShowError(IHostUI& aHost, const std::exception& aError) {
  aHost.MessageBox(THostMessageKind::Error, "", aError.what(), THostButtons::Ok);
}

}  // namespace pnd
