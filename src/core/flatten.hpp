// LOOKBOOK_FLATTEN asks the compiler to inline every call into a function: the quick readings of
// a module use it, since one pass over a document is faster as one function. Under a sanitizer
// it only makes that function much slower to compile, so it stands for nothing there.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LOOKBOOK_FLATTEN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LOOKBOOK_FLATTEN
#endif
#endif
#ifndef LOOKBOOK_FLATTEN
#define LOOKBOOK_FLATTEN [[gnu::flatten]]
#endif
