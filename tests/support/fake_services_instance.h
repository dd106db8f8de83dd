#pragma once
// The simulated services for tests that run the programs end to end: the instance
// scripts/test started (NIMBO_FAKE_SERVICES_URL), else one of the test program's own on a
// free port. These tests only use the services as they normally answer; tests that script
// failures start an instance of their own.
#include <cstdlib>
#include <memory>
#include <string>

#include "fake_services.h"

namespace nimbo::test {

class SharedFakeServices {
  public:
    // The port of the services; starts the test program's own instance when needed.
    static int port() {
        if (const char* url = std::getenv("NIMBO_FAKE_SERVICES_URL"); url && *url) {
            const std::string u = url;
            return std::stoi(u.substr(u.rfind(':') + 1));
        }
        if (!own()) {
            own() = std::make_unique<fake::FakeServices>();
            own()->start();
        }
        return own()->port();
    }
    // Stops the test program's own instance (from TearDownTestSuite).
    static void stop() { own().reset(); }

  private:
    static std::unique_ptr<fake::FakeServices>& own() {
        static std::unique_ptr<fake::FakeServices> instance;
        return instance;
    }
};

}  // namespace nimbo::test
