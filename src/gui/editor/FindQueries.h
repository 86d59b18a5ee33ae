// The core's find and replace interface as the desktop program includes it. Both it and the
// record edits (AreaEdit.h, which the level document brings in) name a struct FieldValue; until
// one of them is renamed, the find side's is seen here under another name, and the windows name
// it only as QueryField. Include FindItems.h and ReplaceItems.h in the desktop program only
// through this header.
#pragma once

#define FieldValue SpriteQueryFieldValue
#include "core/edit/FindItems.h"
#include "core/edit/ReplaceItems.h"
#undef FieldValue

namespace tessary::editor {
// A sprite settings field by name and a value, as queries and replacements take it.
using QueryField = decltype(ItemQuery::Fields)::value_type;
}  // namespace tessary::editor
