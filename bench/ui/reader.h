// A screen reader beside a benchmark: the end-to-end tests' client
// (tests/e2e/access_client.cpp) run as "access_client read", which hooks
// every event, and reads the object of each event of a game window through
// it, as NVDA or JAWS would. It reads until its standard input, a pipe held
// here, is closed, then prints what it read to the benchmark's own output.
#ifndef VESSAR_BENCH_READER_H
#define VESSAR_BENCH_READER_H

#include <windows.h>
#include <stdio.h>

typedef struct tagREADER {
    HANDLE hProcess;
    HANDLE hInput;   // the write end of its standard input
} READER;

// What the reader has asked of this thread (its calls arrive as messages).
static void PumpPending(void)
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// ms milliseconds of answering the reader: until it has hooked the events.
static void WaitAMoment(DWORD ms)
{
    DWORD t0 = GetTickCount();
    do {
        PumpPending();
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() - t0 < ms);
}

static int StartReader(READER *reader, const char *exe)
{
    SECURITY_ATTRIBUTES sa = { sizeof sa, NULL, TRUE };
    HANDLE hRead, hWrite;
    reader->hProcess = reader->hInput = NULL;
    if (!CreatePipe(&hRead, &hWrite, &sa, 0))
        return 0;
    SetHandleInformation(hWrite, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hRead;
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    char cmdLine[MAX_PATH + 16];
    snprintf(cmdLine, sizeof cmdLine, "\"%s\" read", exe);
    BOOL ok = CreateProcessA(NULL, cmdLine, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    CloseHandle(hRead);
    if (!ok) {
        CloseHandle(hWrite);
        return 0;
    }
    CloseHandle(pi.hThread);
    reader->hProcess = pi.hProcess;
    reader->hInput = hWrite;
    WaitAMoment(1000);
    return 1;
}

// The end of its input ends it; it prints how much it read.
static void StopReader(READER *reader)
{
    if (reader->hProcess == NULL)
        return;
    fflush(stdout);
    CloseHandle(reader->hInput);
    while (MsgWaitForMultipleObjects(1, &reader->hProcess, FALSE, 10000, QS_ALLINPUT) ==
           WAIT_OBJECT_0 + 1)
        PumpPending();
    CloseHandle(reader->hProcess);
    reader->hProcess = reader->hInput = NULL;
}

#endif
