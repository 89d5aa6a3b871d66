#include "webserver/RequestOrigin.h"

#include <algorithm>
#include <cctype>

namespace RequestOrigin {

namespace {
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

bool isForeign(std::string_view fetchSite, std::string_view origin, std::string_view host)
{
    // "none": the guest typed or bookmarked the address; "same-origin": our own page.
    if (!fetchSite.empty() && !equalsIgnoringCase(fetchSite, "same-origin") &&
        !equalsIgnoringCase(fetchSite, "none"))
        return true;
    if (origin.empty())
        return false;
    // "null" is what sandboxed frames and local files send: never our page.
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (origin.size() > scheme.size() &&
            equalsIgnoringCase(origin.substr(0, scheme.size()), scheme))
            return host.empty() || !equalsIgnoringCase(origin.substr(scheme.size()), host);
    }
    return true;
}

} // namespace RequestOrigin
