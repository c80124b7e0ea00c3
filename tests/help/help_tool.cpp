#include "tests/help/help_tool.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

std::string MakeScratchDir()
{
    char szName[] = "/tmp/vessar-help-XXXXXX";
    return mkdtemp(szName) ? szName : "";
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
}

std::vector<uint8_t> ReadBinaryFile(const std::string& path)
{
    std::vector<uint8_t> data;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return data;
    int c;
    while ((c = fgetc(f)) != EOF)
        data.push_back((uint8_t)c);
    fclose(f);
    return data;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

HlpcResult RunHlpc(const std::string& source, const std::string& output,
                   const std::string& html)
{
    std::string log = output + ".log";
    std::string command = std::string("'") + HLPC_PATH + "' '" + source + "' '" + output + "'";
    if (!html.empty())
        command += " '" + html + "'";
    command += " 2>'" + log + "'";
    int nStatus = std::system(command.c_str());
    HlpcResult r;
    r.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    std::vector<uint8_t> text = ReadBinaryFile(log);
    r.messages.assign(text.begin(), text.end());
    remove(log.c_str());
    return r;
}
