#include "core/module_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <system_error>
#include <utility>

namespace lookbook::core {
namespace {

// Links followed on the way to one module at most, as the kernel's own limit.
constexpr int maxLinks = 40;

#ifdef O_PATH
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

int openAt(int at, const char* name, int flags) {
  int descriptor = -1;
  do {
    descriptor = ::openat(at, name, flags);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// The target of the link `name` in the folder `at`, or false if `name` is no link.
bool readLinkAt(int at, const std::string& name, std::string& target) {
  std::string out(256, '\0');
  while (true) {
    const ssize_t got = ::readlinkat(at, name.c_str(), out.data(), out.size());
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < out.size()) {
      out.resize(static_cast<std::size_t>(got));
      target = std::move(out);
      return true;
    }
    out.resize(out.size() * 2);
  }
}

// The steps of a path, in order; empty steps and "." are left out.
std::deque<std::string> stepsOf(std::string_view path) {
  std::deque<std::string> steps;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view step = path.substr(start, slash - start);
    if (!step.empty() && step != ".") steps.emplace_back(step);
    start = slash + 1;
  }
  return steps;
}

// The steps below the root of an absolute path that names a path below it by one of the root's
// names, or false. A ".." before the root's name is reached is not resolved: refused.
bool stepsBelowRoot(const std::string& absolute, const RootFolder& root,
                    std::deque<std::string>& out) {
  std::deque<std::string> steps = stepsOf(absolute);
  for (const auto& name : root.names()) {
    std::deque<std::string> rest = steps;
    bool below = true;
    for (const auto& part : name) {
      if (part == "/" || part.empty() || part == ".") continue;
      if (rest.empty() || rest.front() != part.string()) {
        below = false;
        break;
      }
      rest.pop_front();
    }
    if (below) {
      out = std::move(rest);
      return true;
    }
  }
  return false;
}

const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

}  // namespace

Descriptor::~Descriptor() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

Descriptor::Descriptor(Descriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  std::swap(descriptor_, other.descriptor_);
  return *this;
}

bool RootFolder::open(const std::filesystem::path& path) {
  Descriptor opened(openAt(AT_FDCWD, path.c_str(), folderFlags));
  if (!opened.isOpen()) return false;
  std::vector<std::filesystem::path> names;
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  if (!ec) names.push_back(absolute.lexically_normal());
  auto resolved = std::filesystem::canonical(path, ec);
  if (!ec && (names.empty() || resolved != names.front())) names.push_back(resolved);
  descriptor_ = std::move(opened);
  names_ = std::move(names);
  return true;
}

ModuleFile::ModuleFile(const RootFolder& root, std::string_view relative) {
  // Each step is opened in the folder the previous one opened, never following a link: a link
  // is read and its target resolved the same way, so no step can lead out of the root.
  std::vector<Descriptor> folders;  // the folders below the root where the walk stands
  auto at = [&] { return folders.empty() ? root.descriptor() : folders.back().get(); };
  std::deque<std::string> pending = stepsOf(relative);
  int links = 0;
  while (!pending.empty()) {
    std::string step = std::move(pending.front());
    pending.pop_front();
    if (step == "..") {
      if (!folders.empty()) {
        folders.pop_back();
        continue;
      }
      // Climbing out of the root: the rest is a path from the root's parent, which must come
      // back below the root by its resolved name.
      if (root.names().empty()) return;
      std::string absolute = root.names().back().parent_path().string();
      for (const auto& rest : pending) absolute += "/" + rest;
      if (!stepsBelowRoot(absolute, root, pending)) {
        opened_ = Opened::outside;
        return;
      }
      continue;
    }
    const bool last = pending.empty();
    const int flags =
        last ? O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY : folderFlags | O_NOFOLLOW;
    Descriptor opened(openAt(at(), step.c_str(), flags));
    if (opened.isOpen()) {
      if (!last) {
        folders.push_back(std::move(opened));
        continue;
      }
      struct stat status {};
      if (::fstat(opened.get(), &status) != 0 || S_ISDIR(status.st_mode)) return;
      if (!S_ISREG(status.st_mode)) {
        opened_ = Opened::notRegular;
        kind_ = kindOf(status.st_mode);
        return;
      }
      // Opened without blocking, in case a FIFO stood there; a regular file is read as usual.
      const int fileFlags = ::fcntl(opened.get(), F_GETFL);
      if (fileFlags >= 0) ::fcntl(opened.get(), F_SETFL, fileFlags & ~O_NONBLOCK);
      descriptor_ = std::move(opened);
      opened_ = Opened::regular;
      expectedSize_ = static_cast<std::size_t>(status.st_size);
      return;
    }
    const int error = errno;
    struct stat status {};
    if (last && error == ENXIO &&
        ::fstatat(at(), step.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode)) {
      opened_ = Opened::notRegular;  // a socket, which no one opens
      kind_ = kindOf(status.st_mode);
      return;
    }
    // A link refuses to open with O_NOFOLLOW (ELOOP for a file, ENOTDIR for a folder).
    std::string target;
    if ((error != ELOOP && error != ENOTDIR) || !readLinkAt(at(), step, target)) return;
    if (++links > maxLinks || target.empty()) return;
    std::deque<std::string> steps;
    if (target.front() == '/') {
      if (!stepsBelowRoot(target, root, steps)) {
        opened_ = Opened::outside;
        return;
      }
      folders.clear();
    } else {
      steps = stepsOf(target);
    }
    // A link that names a folder ("kept/" or "kept/.") leaves nothing to open as the file.
    if (last && (steps.empty() || target.back() == '/' || target.ends_with("/."))) return;
    pending.insert(pending.begin(), steps.begin(), steps.end());
  }
}

ModuleFile::Read ModuleFile::read(std::unique_ptr<char[]>& buffer, std::size_t& capacity,
                                  std::size_t padding, std::size_t& size) {
  // One byte more than the size at opening, to see whether the file grew; what is read is what
  // is kept, whatever the file's size said.
  const std::size_t room = expectedSize_ + 1;
  if (!buffer || capacity < room) {
    buffer = std::make_unique<char[]>(room + padding);
    capacity = room;
  }
  size = 0;
  while (size < room) {
    const ssize_t got = ::read(descriptor_.get(), buffer.get() + size, room - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Read::failed;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  std::memset(buffer.get() + size, 0, padding);
  return size > expectedSize_ ? Read::changed : Read::whole;
}

}  // namespace lookbook::core
