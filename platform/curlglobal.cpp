/*
 * Sets up libcurl once under std::call_once; racing callers wait, then read the stored result.
 */
#include "platform/curlglobal.h"

#include <curl/curl.h>

#include <mutex>

int ZelCurlGlobalInit() {
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result;
}
