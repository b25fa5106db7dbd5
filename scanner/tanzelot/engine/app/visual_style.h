#pragma once
// Whether a visual style (theme) is active for this session. Behind a replaceable
// query: Wine runs without themes, so tests supply the answer.
namespace tanzelot {

bool VisualStyleActive();

// Only test builds call this; nullptr restores the real query.
void SetVisualStyleQuery(bool (*query)());

}  // namespace tanzelot
