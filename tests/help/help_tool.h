// Running the help compiler from the tests.
#pragma once

#include <string>

struct HlpcResult {
    int nExit;              // the compiler's exit status
    std::string messages;   // what it printed to stderr
};

// Runs hlpc SOURCE OUTPUT, or hlpc SOURCE OUTPUT HTML when html is given.
HlpcResult RunHlpc(const std::string& source, const std::string& output,
                   const std::string& html = "");
