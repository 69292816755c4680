// The neutral diagram model that the text-diagram parsers fill and the diagram layouts read:
// nodes and edges (flow charts, mind maps, cause-and-effect charts), participants and events
// (sequence charts), a title and the parsers' diagnostics.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/exceptions.h"

namespace pnd {

// Which layout draws the model.
enum class TQZLDiagramKind : uint8_t { dkFlowChart, dkSequence, dkMindMap, dkIshikawa };
// Main direction of a flow chart or mind map.
enum class TQZLFlowDirection : uint8_t { fdTopDown, fdLeftRight };
// Marker at one end of an edge.
enum class TQZLDiagEdgeArrow : uint8_t { eaArrow, eaNone, eaCross, eaCircle, eaRhombus, eaFillRhombus };
enum class TQZLSeqEventType : uint8_t { seMessage, seNote };
// Head of a message arrow.
enum class TQZLSeqArrow : uint8_t { saFilled, saOpen, saCross, saNone };
// Weight of a diagnostic; the order is used where severities are compared.
enum class TQZLDiagramDiagnosticSeverity : uint8_t { dsInfo, dsWarning, dsError };

struct TQZLDiagNode {
  std::string ID;  // never empty; compared exactly, case-sensitively
  int32_t InId = 0;  // the drawing item's internal id, 0 until a layout stores it
  std::string Text;
  TQZLFlowType Shape = TQZLFlowType::ftProcess;
  bool HasShape = false;  // shape and label came from an explicit declaration
  int8_t Side = 0;  // the sign puts a mind-map or cause branch on one side of its root
  TAlphaColor BackColor = 0;
  bool HasBackColor = false;
  bool operator==(const TQZLDiagNode&) const = default;
};

struct TQZLDiagEdge {
  std::string FromID;
  std::string ToID;
  std::string Text;
  bool Dotted = false;
  TQZLDiagEdgeArrow FromArrow = TQZLDiagEdgeArrow::eaNone;
  TQZLDiagEdgeArrow Arrow = TQZLDiagEdgeArrow::eaArrow;
  bool operator==(const TQZLDiagEdge&) const = default;
};

struct TQZLSeqParticipant {
  std::string ID;
  std::string Display;
  bool operator==(const TQZLSeqParticipant&) const = default;
};

struct TQZLSeqEvent {
  TQZLSeqEventType EventType = TQZLSeqEventType::seMessage;
  std::string FromActor;
  std::string ToActor;  // empty for a note on one participant
  std::string Text;
  bool Dotted = false;  // messages only
  TQZLSeqArrow Arrow = TQZLSeqArrow::saFilled;  // messages only
  std::string NotePosition;  // notes: "right of", "left of" or "over"
  bool operator==(const TQZLSeqEvent&) const = default;
};

struct TQZLDiagramDiagnostic {
  TQZLDiagramDiagnosticSeverity Severity = TQZLDiagramDiagnosticSeverity::dsInfo;
  int32_t Line = 0;  // 1-based text line; 0 for the whole text
  std::string Code;
  std::string MessageText;
  std::string SourceText;
  bool operator==(const TQZLDiagramDiagnostic&) const = default;
};

// Raised by ParseDiagram (only when asked to) for the first warning or error of a parse.
class EQZLDiagramParseError : public EPondari {
 public:
  using EPondari::EPondari;
};

class TPNDDiagramModel {
 public:
  TPNDDiagramModel() = default;
  virtual ~TPNDDiagramModel() = default;

  TQZLDiagramKind Kind() const { return fKind; }
  void SetKind(TQZLDiagramKind aKind) { fKind = aKind; }
  TQZLFlowDirection Direction() const { return fDirection; }
  void SetDirection(TQZLFlowDirection aDirection) { fDirection = aDirection; }
  const std::string& Title() const { return fTitle; }
  void SetTitle(std::string aTitle) { fTitle = std::move(aTitle); }

  // Nodes change only through AddNode and SetNodeInId, so the id index stays true.
  const std::vector<TQZLDiagNode>& Nodes() const { return fNodes; }
  // Parsers that need end markers other than AddEdge's append complete records here.
  std::vector<TQZLDiagEdge>& Edges() { return fEdges; }
  const std::vector<TQZLDiagEdge>& Edges() const { return fEdges; }
  const std::vector<TQZLSeqParticipant>& Participants() const { return fParticipants; }
  const std::vector<TQZLSeqEvent>& SeqEvents() const { return fSeqEvents; }
  const std::vector<TQZLDiagramDiagnostic>& Diagnostics() const { return fDiagnostics; }

  void Clear();
  // Adds a node or merges into the node of the same id; its position, -1 for an empty id.
  int32_t AddNode(const std::string& aID, const std::string& aText, TQZLFlowType aShape,
                  bool aHasShape, int8_t aSide = 0, TAlphaColor aBackColor = 0,
                  bool aHasBackColor = false);
  int32_t NodeIndexOf(const std::string& aID) const;
  void SetNodeInId(const std::string& aID, int32_t aInId);
  int32_t GetNodeInId(const std::string& aID) const;
  void AddEdge(const std::string& aFrom, const std::string& aTo, const std::string& aText,
               bool aDotted, TQZLDiagEdgeArrow aArrow);
  void AddParticipant(const std::string& aID, const std::string& aDisplay);
  void AddSeqEvent(TQZLSeqEvent aEvent) { fSeqEvents.push_back(std::move(aEvent)); }
  // Room for the records a parse is about to add: spares the moves of every string in them each
  // time a long list would grow.
  void Reserve(size_t aNodes, size_t aEdges, size_t aSeqEvents);
  void AddDiagnostic(TQZLDiagramDiagnosticSeverity aSeverity, int32_t aLine,
                     const std::string& aCode, const std::string& aMessage,
                     const std::string& aSource);
  bool HasDiagnostics(TQZLDiagramDiagnosticSeverity aMinimumSeverity) const;

 private:
  TQZLDiagramKind fKind = TQZLDiagramKind::dkFlowChart;
  TQZLFlowDirection fDirection = TQZLFlowDirection::fdTopDown;
  std::string fTitle;
  std::vector<TQZLDiagNode> fNodes;
  std::unordered_map<std::string, int32_t> fNodeIndex;
  std::vector<TQZLDiagEdge> fEdges;
  std::vector<TQZLSeqParticipant> fParticipants;
  // Participant id to position: gives the first-match result of a search in order, in constant
  // time, so that long sequence texts parse in linear time.
  std::unordered_map<std::string, size_t> fParticipantIndex;
  std::vector<TQZLSeqEvent> fSeqEvents;
  std::vector<TQZLDiagramDiagnostic> fDiagnostics;
};

}  // namespace pnd
