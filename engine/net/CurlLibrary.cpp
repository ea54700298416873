// libcurl's functions as the HTTP client calls them, opening the library when its worker first
// calls one: a process that never starts the client (a test, a tool) never loads curl and its TLS
// stack.
#define CURL_DISABLE_TYPECHECK  // the option setters below are the functions, not the macros
#include <curl/curl.h>

#include <cstdarg>

#include "engine/base/LazyLibrary.h"

#define FORWARD(ret, name, params, args) \
    ENG_LAZY_FORWARD(::eng::lazy::kCurl, ret, name, params, args)

FORWARD(CURLcode, curl_global_init, (long flags), (flags))
FORWARD(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text))
FORWARD(void, curl_slist_free_all, (curl_slist * list), (list))
FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code))
FORWARD(CURL*, curl_easy_init, (void), ())
FORWARD(void, curl_easy_cleanup, (CURL * curl), (curl))
FORWARD(CURLM*, curl_multi_init, (void), ())
FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy))
FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy))
FORWARD(CURLMcode, curl_multi_poll,
        (CURLM * multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ret),
        (multi, extra, extraCount, timeoutMs, ret))
FORWARD(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi))
FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))
FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued))

// Every option takes one argument, whose type the option's number range tells.
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    static const auto target = reinterpret_cast<CURLcode (*)(CURL*, CURLoption, ...)>(
        ::eng::lazy::symbol(::eng::lazy::kCurl, "curl_easy_setopt"));
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = target(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = target(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using AnyFunction = void (*)();
        result = target(curl, option, va_arg(args, AnyFunction));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = target(curl, option, va_arg(args, curl_off_t));
    } else {
        result = target(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

// Every piece of information is written through one pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    static const auto target = reinterpret_cast<CURLcode (*)(CURL*, CURLINFO, ...)>(
        ::eng::lazy::symbol(::eng::lazy::kCurl, "curl_easy_getinfo"));
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return target(curl, info, out);
}
