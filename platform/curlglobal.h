// libcurl's process-wide set-up. Every user of libcurl (the FTP client, the conference server
// client) calls ZelCurlGlobalInit before its first handle; the program also calls it at start,
// while it has one thread. Only the first call runs curl_global_init; every call returns that
// call's result (a CURLcode, 0 for success). There is no clean-up: the process ends with it.
#pragma once

int ZelCurlGlobalInit();
