// Parsing different diagram texts on eight threads at once gives the single-thread models. Built
// and run under ThreadSanitizer too (bash scripts/tsan.sh), which sees races the other sanitizers
// do not: the compiled patterns and their limits are shared by every thread.
#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "import/diagram_parsers.h"

namespace pnd {
namespace {

const char* const kTexts[] = {
    "graph LR\nA[Start] --> B{OK?}\nB -->|yes| C((Done))\nB -. no .-> A\n",
    "sequenceDiagram\nparticipant A as Alice\nA->>B: Hi\nB-->>A: ok\nNote over A,B: both\n",
    "stateDiagram-v2\n[*] --> Idle\nIdle --> Busy : start\nBusy --> [*]\n",
    "classDiagram\nAnimal <|-- Duck\nCar *-- Wheel : has\ninterface Flyer\n",
    "mindmap\n  root((Central))\n    A\n      A1\n    B[Box]\n",
    "pie title Pets\n\"Dogs\" : 386\n\"Cats\" : 85.5\n",
    "gitGraph\ncommit\nbranch dev\ncheckout dev\ncommit\ncheckout main\nmerge dev\n",
    "treeView-beta\nproject/\n\xE2\x94\x9C\xE2\x94\x80\xE2\x94\x80 src/\n"
    "\xE2\x94\x82   \xE2\x94\x94\xE2\x94\x80\xE2\x94\x80 main.c\n",
};

// Everything a model holds, as one comparable text.
std::string Dump(const TPNDDiagramModel& m) {
  std::string s = std::to_string(static_cast<int>(m.Kind())) + "|" +
                  std::to_string(static_cast<int>(m.Direction())) + "|" + m.Title() + "\n";
  for (const auto& n : m.Nodes())
    s += "N " + n.ID + "|" + n.Text + "|" + std::to_string(static_cast<int>(n.Shape)) + "|" +
         std::to_string(n.HasShape) + "|" + std::to_string(n.Side) + "\n";
  for (const auto& e : m.Edges())
    s += "E " + e.FromID + "|" + e.ToID + "|" + e.Text + "|" + std::to_string(e.Dotted) + "|" +
         std::to_string(static_cast<int>(e.FromArrow)) + std::to_string(static_cast<int>(e.Arrow)) +
         "\n";
  for (const auto& p : m.Participants()) s += "P " + p.ID + "|" + p.Display + "\n";
  for (const auto& e : m.SeqEvents())
    s += "S " + e.FromActor + "|" + e.ToActor + "|" + e.Text + "|" + e.NotePosition + "\n";
  for (const auto& d : m.Diagnostics())
    s += "D " + std::to_string(d.Line) + "|" + d.Code + "|" + d.SourceText + "\n";
  return s;
}

TEST(DiagramThreads, EightThreadsParseDifferentTextsLikeOneThread) {
  constexpr size_t kThreads = 8;
  std::vector<std::string> expected;
  for (const char* text : kTexts) expected.push_back(Dump(*ParseDiagram(text, TQZLDiagramFormat::dgAuto)));

  std::vector<std::vector<std::string>> got(kThreads);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      // Each thread begins with a different text, so different patterns run at the same moment.
      for (int round = 0; round < 20; ++round)
        for (size_t k = 0; k < std::size(kTexts); ++k) {
          const size_t i = (k + t) % std::size(kTexts);
          got[t].push_back(Dump(*ParseDiagram(kTexts[i], TQZLDiagramFormat::dgAuto)));
        }
    });
  }
  for (std::thread& th : threads) th.join();
  for (size_t t = 0; t < kThreads; ++t) {
    ASSERT_EQ(got[t].size(), 20 * std::size(kTexts));
    for (size_t j = 0; j < got[t].size(); ++j)
      EXPECT_EQ(got[t][j], expected[(j % std::size(kTexts) + t) % std::size(kTexts)]) << t << " " << j;
  }
}

}  // namespace
}  // namespace pnd
