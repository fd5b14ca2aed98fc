#pragma once

namespace runtime {

// The window names fonts of the original platform; Qt would silently fall back to an
// unrelated family, so map each to a free font close in look.
void registerFontSubstitutes();

} // namespace runtime
