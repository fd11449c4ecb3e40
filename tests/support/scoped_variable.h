#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zumie::testing {

// Sets an environment variable, or removes it, for the object's lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value)
      : name_(name), previous_(Get(name)) {
    Set(name, value);
  }
  ~ScopedVariable() { Set(name_, previous_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // An empty value removes the variable.
    _putenv_s(name, value ? value->c_str() : "");
#else
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
#endif
  }

  const char* name_;
  std::optional<std::string> previous_;
};

}  // namespace zumie::testing
