#pragma once
// Texts that come from outside (a server's status line, a file's bytes, a command line) may
// hold bytes that are not UTF-8. Everything the game writes as JSON (trace, preferences,
// caches) or shows in a message passes through here first, so such bytes are replaced
// instead of aborting a strict JSON writer.
#include <string>
#include <string_view>

namespace platform {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` with every byte that does not start a well-formed UTF-8 sequence replaced by U+FFFD
// (one replacement per maximal ill-formed subsequence); valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

}  // namespace platform
