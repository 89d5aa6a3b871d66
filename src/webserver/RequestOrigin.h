#pragma once

#include <string_view>

// Whether a request comes from a page of another website, as the browser tells it: a form
// on a stranger's page can make a guest's phone post to us, but its browser names the page
// it came from (`Sec-Fetch-Site`, `Origin`). Requests without either (old browsers, tools)
// pass; the page token is asked for anyway.
namespace RequestOrigin {

// `fetchSite`, `origin`, `host`: the header values, empty when absent.
bool isForeign(std::string_view fetchSite, std::string_view origin, std::string_view host);

} // namespace RequestOrigin
