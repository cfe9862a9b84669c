#pragma once
// The checks every link from the remote settings passes before it is handed
// to the phone. The phone only ever opens links (the device bridge never runs
// anything), but a remote text could still name a local file, a script or an
// arbitrary component of the phone; such links, and texts that are not links
// at all, are refused with one log line naming the caller and the link.
#include <string>
#include <string_view>

namespace engagement::detail {

// An Android package identifier: two or more dot-separated names, each a
// letter followed by letters, digits or underscores ("com.example.game").
bool IsPackageIdentifier(std::string_view text);

// An absolute link whose scheme may be handed to the phone: a scheme, ':',
// then text without spaces, control characters or characters that links never
// hold; never a local-resource or script scheme (file, content, data,
// javascript, vbscript, intent). With `webOnly`, only http or https with a host.
bool IsOpenableLink(std::string_view link, bool webOnly);

// Opens `link` through the device bridge when it passes IsOpenableLink,
// returning true; otherwise logs "<who>: <what> \"<link>\" is not a link that
// may be opened; nothing opened" and returns false.
bool OpenCheckedLink(std::string_view who, std::string_view what, std::string_view link,
                     bool webOnly);

}  // namespace engagement::detail
