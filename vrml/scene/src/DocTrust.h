#pragma once
// The folder that documents named by other documents may be read from: the
// folder of the document the user opened, for the time it is read.
#include <string>

namespace vrmlscene::detail {
class TrustScope {
public:
    explicit TrustScope(const std::string& documentPath);
    ~TrustScope();
    TrustScope(const TrustScope&) = delete;
    TrustScope& operator=(const TrustScope&) = delete;
    static bool active();
};
} // namespace vrmlscene::detail
