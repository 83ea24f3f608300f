#pragma once

#include "text/json_reader.h"

#include <nlohmann/json.hpp>

// What a json::Value is made of: a node of nlohmann's tree. For the reader itself and the tests
// that look inside it; the other layers see text/json_reader.h only.
namespace kadrum::json {

using Tree = nlohmann::json;

// A Value is never an object of its own: a pointer to one is a pointer to a node of the tree, cast
// to a type that only this file can see through and cast back before any use.
inline const Tree* TreeOf(const Value* value) { return reinterpret_cast<const Tree*>(value); }
inline const Value* AsValue(const Tree& tree) { return reinterpret_cast<const Value*>(&tree); }

}  // namespace kadrum::json
