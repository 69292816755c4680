#include "import/diagram_model.h"

#include <algorithm>

namespace pnd {

void TPNDDiagramModel::Clear() {
  fKind = TQZLDiagramKind::dkFlowChart;
  fDirection = TQZLFlowDirection::fdTopDown;
  fTitle.clear();
  fNodes.clear();
  fNodeIndex.clear();
  fEdges.clear();
  fParticipants.clear();
  fParticipantIndex.clear();
  fSeqEvents.clear();
  fDiagnostics.clear();
}

int32_t TPNDDiagramModel::AddNode(const std::string& aID, const std::string& aText,
                                  TQZLFlowType aShape, bool aHasShape, int8_t aSide,
                                  TAlphaColor aBackColor, bool aHasBackColor) {
  if (aID.empty()) return -1;
  const auto found = fNodeIndex.find(aID);
  if (found == fNodeIndex.end()) {
    const auto pos = static_cast<int32_t>(fNodes.size());
    TQZLDiagNode& node = fNodes.emplace_back();
    node.ID = aID;
    node.Text = !aText.empty() ? aText : aHasShape ? std::string() : aID;
    node.Shape = aShape;
    node.HasShape = aHasShape;
    node.Side = aSide;
    node.BackColor = aBackColor;
    node.HasBackColor = aHasBackColor;
    fNodeIndex.emplace(aID, pos);
    return pos;
  }
  TQZLDiagNode& node = fNodes[static_cast<size_t>(found->second)];
  if (aHasShape && !node.HasShape) {
    // A node first met as a bare reference takes a later declaration's shape and label.
    node.Shape = aShape;
    node.HasShape = true;
    if (!aText.empty()) node.Text = aText;
  } else if (node.Text == node.ID && !aText.empty() && aText != aID) {
    // A label replaces only the default label, the id.
    node.Text = aText;
  }
  return found->second;
}

int32_t TPNDDiagramModel::NodeIndexOf(const std::string& aID) const {
  const auto found = fNodeIndex.find(aID);
  return found == fNodeIndex.end() ? -1 : found->second;
}

void TPNDDiagramModel::SetNodeInId(const std::string& aID, int32_t aInId) {
  const int32_t pos = NodeIndexOf(aID);
  if (pos >= 0) fNodes[static_cast<size_t>(pos)].InId = aInId;
}

int32_t TPNDDiagramModel::GetNodeInId(const std::string& aID) const {
  const int32_t pos = NodeIndexOf(aID);
  return pos >= 0 ? fNodes[static_cast<size_t>(pos)].InId : 0;
}

void TPNDDiagramModel::AddEdge(const std::string& aFrom, const std::string& aTo,
                               const std::string& aText, bool aDotted, TQZLDiagEdgeArrow aArrow) {
  if (aFrom.empty() || aTo.empty()) return;
  fEdges.push_back(TQZLDiagEdge{aFrom, aTo, aText, aDotted, TQZLDiagEdgeArrow::eaNone, aArrow});
}

void TPNDDiagramModel::Reserve(size_t aNodes, size_t aEdges, size_t aSeqEvents) {
  fNodes.reserve(fNodes.size() + aNodes);
  fEdges.reserve(fEdges.size() + aEdges);
  fSeqEvents.reserve(fSeqEvents.size() + aSeqEvents);
}

void TPNDDiagramModel::AddParticipant(const std::string& aID, const std::string& aDisplay) {
  if (aID.empty()) return;
  const auto found = fParticipantIndex.find(aID);
  if (found != fParticipantIndex.end()) {
    // A later alias renames the participant; a bare mention never resets its name.
    if (!aDisplay.empty() && aDisplay != aID) fParticipants[found->second].Display = aDisplay;
    return;
  }
  fParticipantIndex.emplace(aID, fParticipants.size());
  fParticipants.push_back({aID, aDisplay.empty() ? aID : aDisplay});
}

void TPNDDiagramModel::AddDiagnostic(TQZLDiagramDiagnosticSeverity aSeverity, int32_t aLine,
                                     const std::string& aCode, const std::string& aMessage,
                                     const std::string& aSource) {
  fDiagnostics.push_back({aSeverity, aLine, aCode, aMessage, aSource});
}

bool TPNDDiagramModel::HasDiagnostics(TQZLDiagramDiagnosticSeverity aMinimumSeverity) const {
  return std::any_of(fDiagnostics.begin(), fDiagnostics.end(),
                     [&](const TQZLDiagramDiagnostic& d) { return d.Severity >= aMinimumSeverity; });
}

}  // namespace pnd
