/*
 * Composes the exception texts: the derived errors pass a message and a place to Error, which
 * joins them for what() and also keeps them apart.
 */
#include "lookbook/errors.hpp"

#include <utility>

namespace lookbook {
namespace {

std::string joinPlace(const std::string& where, const std::string& message) {
  return where.empty() ? message : where + ": " + message;
}

}  // namespace

// The base is initialised before the members, so joinPlace reads both texts before they are moved
// from.
Error::Error(std::string message, std::string where)
    : std::runtime_error(joinPlace(where, message)),
      message_(std::move(message)),
      where_(std::move(where)) {}

ModuleNotFoundError::ModuleNotFoundError(std::string module, std::string file, std::string reason)
    : Error("module '" + module + "' not found: " + reason, ""),
      module_(std::move(module)),
      file_(std::move(file)) {}

// Place "root" of module "m" in file "f" with "missing key" gives "m (f) at root: missing key".
ContentError::ContentError(std::string module, std::string file, std::string place,
                           std::string message)
    : Error(std::move(message), module + " (" + file + ") at " + place),
      module_(std::move(module)),
      file_(std::move(file)),
      place_(std::move(place)) {}

}  // namespace lookbook
