// Running the help compiler from the tests, and files in a scratch folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HlpcResult {
    int nExit;              // the compiler's exit status
    std::string messages;   // what it printed to stderr
};

std::string MakeScratchDir();
void WriteTextFile(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadBinaryFile(const std::string& path);
bool FileExists(const std::string& path);
// Runs hlpc SOURCE OUTPUT, or hlpc SOURCE OUTPUT HTML when html is given.
HlpcResult RunHlpc(const std::string& source, const std::string& output,
                   const std::string& html = "");
