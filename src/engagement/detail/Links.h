#pragma once
// The check every link from the remote settings passes before it is handed to the phone.
// Each use allows one shape of link (see platform/io/LinkPolicy.h): a web page is http or
// https, a store page the store's own link with a checked package identifier, a social
// network's app page that network's own scheme. Anything else is refused with one log line
// naming the caller and the link.
#include <string>
#include <string_view>

#include "platform/io/LinkPolicy.h"

namespace engagement::detail {

// Opens `link` through the device bridge when it is allowed for `use` (an AppPage link must
// have the scheme `appScheme`), returning true; otherwise logs "<who>: <what> \"<link>\" is
// not a link that may be opened; nothing opened" and returns false.
bool OpenCheckedLink(std::string_view who, std::string_view what, std::string_view link,
                     platform::io::LinkUse use, std::string_view appScheme = {});

}  // namespace engagement::detail
