#pragma once
// The host of the twins: one HTTP server on 127.0.0.1 that mounts every twin's routes and
// the control endpoints. The program runs one; tests run their own, in process, on a free
// port.
//
// Control endpoints (JSON answers):
//   GET  /_control                      the twins, each with its scenario
//   POST /_control/reset                every twin back to normal, logs and state cleared
//   POST /_control/<twin>/scenario      ?mode=normal|refuse-login|fail|slow|garbage
//                                       [&delay_ms=N] [&times=N]
//   POST /_control/<twin>/reset         that twin back to normal, its log and state cleared
//   GET  /_control/<twin>/requests      what the twin received, oldest first
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "twin.h"
#include "twin_control.h"

namespace nimbo::fake {

class FakeServices {
  public:
    // Every twin of the table in twins.cpp.
    FakeServices();
    explicit FakeServices(std::vector<std::unique_ptr<Twin>> twins);
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    // Binds 127.0.0.1:`port` (0: any free port) and returns the port. Throws
    // std::runtime_error when the port cannot be bound.
    int bind(int port = 0);
    // Serves in the calling thread until stop().
    void serve();
    // bind() and serve() in a thread of its own; returns the port.
    int start(int port = 0);
    // Ends serve(), wakes slow answers, and joins the thread start() made.
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const;

    const std::vector<std::unique_ptr<Twin>>& twins() const { return twins_; }
    // Throws std::out_of_range for a name no twin has.
    TwinControl& control(const std::string& twin);
    Twin& twin(const std::string& name);

  private:
    void mountControl();
    bool waitUnlessStopping(std::chrono::milliseconds duration);

    std::vector<std::unique_ptr<Twin>> twins_;
    std::map<std::string, std::unique_ptr<TwinControl>> controls_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> serving_{false};
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace nimbo::fake
