// The table of twins. A new twin is one source file with its factory, one declaration and
// one entry below (and the file in CMakeLists.txt).
#include "twins.h"

namespace nimbo::fake {

std::unique_ptr<Twin> makeNfeGatewayTwin();
std::unique_ptr<Twin> makeVisilogTwin();
std::unique_ptr<Twin> makeRavexTwin();

namespace {
const TwinFactory kTwins[] = {
    makeNfeGatewayTwin,
    makeVisilogTwin,
    makeRavexTwin,
};
}  // namespace

std::vector<std::unique_ptr<Twin>> makeAllTwins() {
    std::vector<std::unique_ptr<Twin>> twins;
    for (TwinFactory make : kTwins) twins.push_back(make());
    return twins;
}

}  // namespace nimbo::fake
