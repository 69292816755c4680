// The XPS package around painted pages: an Open Packaging ZIP of one fixed document whose fixed
// pages name the fonts and pictures they use as required resources.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pnd {

// One fixed page: its size in XPS units (96 per inch), its content (the elements inside
// FixedPage) and the part names of the resources it uses ("/Resources/...").
struct TXpsPage {
  double width = 0, height = 0;
  std::string content;
  std::vector<std::string> resources;
};

// A font or picture part; aName starts with "/". Pictures are stored, other parts deflated.
struct TXpsResource {
  std::string name;
  std::string bytes;
  bool compressed = true;
};

// The package's bytes. A failure raises EInvalidOpException.
std::string XpsPackage(const std::vector<TXpsPage>& aPages, const std::vector<TXpsResource>& aResources);

// An embedded font part's bytes: the first 32 bytes of the font XORed with the key that the GUID
// of the part's name ("0123ABCD-...") spells, read backwards as readers read it.
std::string ObfuscateFont(std::string aFont, std::string_view aGuid);

// A length or coordinate as XPS writes numbers: a point whatever the locale, shortest form of the
// single-precision value.
std::string XpsNumber(double aValue);
void AppendXpsNumber(std::string& aOut, double aValue);

}  // namespace pnd
