// Running the help compiler from the tests.
#pragma once

#include <string>

struct HlpcResult {
    int nExit;              // the compiler's exit status
    std::string messages;   // what it printed to stderr
};

HlpcResult RunHlpc(const std::string& source, const std::string& output);
