#pragma once
// Error types shared by every layer.
//
// `Error` carries the message meant for the user (Portuguese, shown as it stands).
// `Abort` is the silent abort: an action that already told the user what happened ends
// with it, and whoever catches it shows nothing more.
#include <stdexcept>
#include <string>

namespace nimbo {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// An error raised by the database backend; what() is the backend's own message.
class DatabaseError : public Error {
  public:
    explicit DatabaseError(const std::string& message) : Error(message) {}
};

class Abort : public std::exception {
  public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace nimbo
