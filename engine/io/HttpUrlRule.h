#pragma once

#include <string>

namespace engine {

// The scheme rule for every address the program fetches or hands on: https always; plain http
// only to this machine (127.0.0.0/8, localhost, [::1]) unless plain http is explicitly allowed.
// Addresses with credentials-looking authorities, spaces, control characters or backslashes are
// refused outright, since parsers disagree on them.
bool isAllowedUrl(const std::string& url, bool allowPlainHttp);

// The host part of an http or https address, lower-cased ("[::1]" keeps its brackets); empty
// when the address has no readable host.
std::string urlHost(const std::string& url);

bool isLoopbackHost(const std::string& host);

}  // namespace engine
