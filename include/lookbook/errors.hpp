// The layer's errors. Every failure of an entry point reaches the host as one of these; the
// layer catches none of them. Each error carries what failed (message()) and where (where()):
// the caller's source position, or a module name, its file and a key path or byte position.
#pragma once

#include <stdexcept>
#include <string>

#include "lookbook/export.hpp"

namespace lookbook {

// Base of all of the layer's errors. what() reads "<where>: <message>" when a place is known.
class LOOKBOOK_API Error : public std::runtime_error {
 public:
  Error(std::string message, std::string where);

  // The message exactly as the layer defines it, without the place.
  const std::string& message() const noexcept { return message_; }
  // Where the failure stood: "file:line" of the caller, or "module (file) at key".
  const std::string& where() const noexcept { return where_; }

 private:
  std::string message_;
  std::string where_;
};

// Misuse of an Enum by code: a name defined twice, a read of a name it lacks, any write. A
// member name that content writes and the vocabulary lacks is a ContentError instead.
class LOOKBOOK_API EnumError : public Error {
 public:
  using Error::Error;
};

// scriptLog could not format its arguments (a %d without a number, say).
class LOOKBOOK_API LogFormatError : public Error {
 public:
  using Error::Error;
};

// A module name that has no module: an invalid name, or no file under the content root.
class LOOKBOOK_API ModuleNotFoundError : public Error {
 public:
  ModuleNotFoundError(std::string module, std::string file, std::string reason);
  const std::string& module() const noexcept { return module_; }
  const std::string& file() const noexcept { return file_; }

 private:
  std::string module_;
  std::string file_;
};

// A module whose file is malformed JSON, holds a key of the wrong shape, or names a member its
// vocabulary lacks: every fault of the content, found at load or when a story runs, is this
// one type, with the module, its file and the place.
class LOOKBOOK_API ContentError : public Error {
 public:
  // `place` is a key path ("sequences[3].commands[0].character.pos") or "line L, column C".
  ContentError(std::string module, std::string file, std::string place, std::string message);
  const std::string& module() const noexcept { return module_; }
  const std::string& file() const noexcept { return file_; }
  const std::string& place() const noexcept { return place_; }

 private:
  std::string module_;
  std::string file_;
  std::string place_;
};

// An entry point used where the layer holds no record for it (a story sequence asked for
// before any story was entered, a view object that gave no id), or called while the same
// thread is already inside the layer (see layer.hpp).
class LOOKBOOK_API StateError : public Error {
 public:
  using Error::Error;
};

// A call given an argument it cannot take (a draw among no records, say).
class LOOKBOOK_API ArgumentError : public Error {
 public:
  using Error::Error;
};

}  // namespace lookbook
