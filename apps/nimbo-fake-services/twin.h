#pragma once
// A twin: one simulated outside service of nimbo-fake-services (the NF-e gateway, a route
// planner's web service, a monitoring API). Each twin keeps its state in memory, mounts its
// own routes on the shared server, and leaves refusals, failures, delays and garbage
// answers to its TwinControl, so every twin misbehaves the same way on demand.
//
// Adding a twin: write it in its own source file with a factory function, and add that
// function to the table in twins.cpp (docs/fake-services.md).
#include <memory>
#include <string>

#include <httplib.h>

namespace nimbo::fake {

class TwinControl;

class Twin {
  public:
    virtual ~Twin() = default;

    // Short name: the key of its control endpoints (/_control/<name>/...) and of
    // --scenario on the command line.
    virtual std::string name() const = 0;
    // One line for the help text and GET /_control.
    virtual std::string summary() const = 0;

    // Mounts the service's routes. Wrap each handler in control.guard(...) so the request
    // log and the scenario apply to it. A twin may mount control routes of its own under
    // /_control/<name>/ (those are not guarded).
    virtual void install(httplib::Server& server, TwinControl& control) = 0;

    // Forgets everything the twin learned since it started (POST /_control/<name>/reset).
    virtual void reset() {}
};

using TwinFactory = std::unique_ptr<Twin> (*)();

}  // namespace nimbo::fake
