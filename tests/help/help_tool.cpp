/*
 * Runs the compiler through the shell with its paths in single quotes, catches stderr in a log
 * beside the output, and deletes that log once it is read.
 */
#include "tests/help/help_tool.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

#include "tests/common/test_files.h"

HlpcResult RunHlpc(const std::string& source, const std::string& output, const std::string& html)
{
    std::string log = output + ".log";
    std::string command = std::string("'") + HLPC_PATH + "' '" + source + "' '" + output + "'";
    if (!html.empty())
        command += " '" + html + "'";
    command += " 2>'" + log + "'";
    int nStatus = std::system(command.c_str());
    HlpcResult r;
    // -1 cannot be mistaken for an exit status, which is 0 to 255.
    r.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    ReadFileBytes(log, &r.messages);
    remove(log.c_str());
    return r;
}
