// LOOKBOOK_API marks what the library hands a host: the types and functions of the public
// headers. The library is compiled with hidden visibility, so that nothing else leaves it: not
// its own core, and not the copies of simdjson's inline functions it compiles, which must never
// stand in for a host's own copies (built with other settings, they have another layout).
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define LOOKBOOK_API __attribute__((visibility("default")))
// For the library's own definitions of what a public class only names (a bridge's State),
// which would otherwise take the class's visibility.
#define LOOKBOOK_LOCAL __attribute__((visibility("hidden")))
#else
#define LOOKBOOK_API
#define LOOKBOOK_LOCAL
#endif
