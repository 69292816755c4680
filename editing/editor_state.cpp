// The document's link to the editor's action state, which the editing services keep. Until they
// arrive the editor is idle (no action unless one is set in its stead), the first picking state,
// no drag.
#include "document/base_label.h"

namespace pnd {

TQZLSInfo TPNDBaseLabel::ActReset() { return TQZLSInfo{}; }

TQZLEdAction TPNDBaseLabel::ActCurrentAction() const { return fActCurrentAction; }

TQZLEdState TPNDBaseLabel::ActState() const { return TQZLEdState::edPickPoint; }

TQZLMoveType TPNDBaseLabel::ActMoveType() const { return TQZLMoveType::mtNone; }

// The status texts are reported once the editor's action state exists.
void TPNDBaseLabel::FireInfoEvent(bool checkEditors) {}

// Arrow lines that show their measured length follow a change of units once they exist.
bool TPNDBaseLabel::UpdateMeasureTexts() { return false; }

}  // namespace pnd
