// Small helpers shared by the tests of every layer.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace pnd::test {

// Runs a shell command and returns what it printed on standard output (standard error is kept
// apart so that a tool's warnings do not disturb what the test compares). `exitCode` receives the
// command's exit status when given.
std::string RunCommand(const std::string& command, int* exitCode = nullptr);

// The text in single quotes, as one word of a shell command (for paths without quotes of their own).
std::string Quoted(const std::string& s);

// True when an external program is on PATH.
bool HaveTool(const std::string& program);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The message of the exception aCall raises, or "(no exception)".
template <class F>
std::string MessageOf(F&& aCall) {
  try {
    aCall();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

// "0A FF ..." upper-case hexadecimal dump, one blank between bytes.
std::string HexDump(const std::string& bytes);
// Parses a dump as written by HexDump (blanks and line ends are ignored).
std::string HexParse(const std::string& hex);

}  // namespace pnd::test
