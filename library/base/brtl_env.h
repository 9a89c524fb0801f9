// Environment variables.
//
// Every routine of the library that reads the environment (the suite folder
// ONDREL, ...) asks brtl::env::get, never getenv directly, so that tests can
// give a variable a value, or unset it, without touching the process
// environment: set_override takes precedence over the real environment until
// clear_override or clear_overrides.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brtl::env {

// Value of the variable; std::nullopt when it is not defined.
std::optional<std::string> get(std::string_view name);

// From now on get(name) returns `value` (std::nullopt: as if undefined).
void set_override(std::string_view name, std::optional<std::string> value);
void clear_override(std::string_view name);
void clear_overrides();

}  // namespace brtl::env
