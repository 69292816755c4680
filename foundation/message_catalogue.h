// The process-wide message catalogue: every text the engine shows or uses as a default name is
// looked up here by a short prefix naming its kind and an id ("err" + "EmptyText"). The catalogue
// starts with built-in English texts and can be replaced or extended from a UTF-8 INI language
// file. A missing key never fails: it yields "not found".
//
// Thread safety: lookups may run on any thread (print and export threads read captions and
// default names). Loading builds a complete new table first and then swaps it in under a
// writer lock, so a reader sees either the whole old catalogue or the whole new one.
#pragma once

#include <string>
#include <string_view>

namespace pnd {

class TPNDMsg {
 public:
  TPNDMsg() = delete;

  // The text returned for a key the catalogue does not hold.
  static constexpr std::string_view kNotFound = "not found";

  // Each returns the text stored under its prefix followed by aResName (case-sensitive), or
  // "not found". Callers pass the id without the prefix.
  static std::string GetErrorValue(std::string_view aResName);    // "err"
  static std::string GetInfoValue(std::string_view aResName);     // "inf"
  static std::string GetListValue(std::string_view aResName);     // "lis"
  static std::string GetPropValue(std::string_view aResName);     // "pro"
  static std::string GetActionsValue(std::string_view aResName);  // "act"
  static std::string GetCommandValue(std::string_view aResName);  // "cmd"
  static std::string GetDialogsValue(std::string_view aResName);  // "dia"
  static std::string GetEditorValue(std::string_view aResName);   // "edi"

  // Rebuilds the catalogue from the built-in texts, then applies the language file when a
  // regular file of that name exists. Only the sections Error, Info, Commands, Properties,
  // Dialogs, Editor, Actions and List are read (in that order, section names compared without
  // regard to ASCII case); each Name=Value line there sets the text of the full key Name
  // whatever section it stands in, the last one read winning. Other sections are ignored. An
  // empty name or a missing file leaves just the built-in texts. A file that exists but cannot
  // be read raises EReadError and leaves the catalogue as it was.
  static void LoadResources(const std::string& aFileName);

  // Writes the current catalogue as a language file: the section "language" with
  // name=english, then every entry whose key starts with a known prefix, sorted without regard
  // to case, into the section of its prefix. The file is written to a temporary file in the
  // target folder and renamed over the target; on failure EPondari is raised and the target
  // is left untouched.
  static void SaveToIniFile(const std::string& aFileName);
};

}  // namespace pnd
