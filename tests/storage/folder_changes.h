// What happens to the names of the current folder while a test acts, in
// the order it happens: the system's own change notes (ReadDirectoryChangesW
// on Windows and under Wine, inotify natively).
#ifndef VESSAR_TEST_FOLDER_CHANGES_H
#define VESSAR_TEST_FOLDER_CHANGES_H

#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/inotify.h>
#include <unistd.h>
#endif

// Each change as "+NAME" (made), "<NAME" (renamed from), ">NAME" (renamed
// to) or "-NAME" (removed).
class FolderChanges {
  public:
    // Watches from now on.
    FolderChanges()
    {
#ifdef _WIN32
        hFolder = CreateFileA(
            ".", FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, NULL);
        overlapped.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
        bWatching = hFolder != INVALID_HANDLE_VALUE && overlapped.hEvent != NULL && Ask();
#else
        fd = inotify_init1(IN_NONBLOCK);
        bWatching = fd >= 0 && inotify_add_watch(fd, ".",
                                                 IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                                     IN_MOVED_TO | IN_Q_OVERFLOW) >= 0;
#endif
    }
    ~FolderChanges()
    {
#ifdef _WIN32
        if (hFolder != INVALID_HANDLE_VALUE) {
            CancelIo(hFolder);
            CloseHandle(hFolder);
        }
        if (overlapped.hEvent != NULL)
            CloseHandle(overlapped.hEvent);
#else
        if (fd >= 0)
            close(fd);
#endif
    }
    FolderChanges(const FolderChanges &) = delete;
    FolderChanges &operator=(const FolderChanges &) = delete;

    bool Watching(void) const
    {
        return bWatching;
    }

    // The changes so far, once the system has told them all: under Wine
    // they come a moment later, so it waits for a quiet fifth of a second.
    // "!" stands for changes the system lost count of.
    std::vector<std::string> Collect(void)
    {
#ifdef _WIN32
        while (bWatching && WaitForSingleObject(overlapped.hEvent, 200) == WAIT_OBJECT_0) {
            DWORD dwBytes = 0;
            if (!GetOverlappedResult(hFolder, &overlapped, &dwBytes, FALSE) || dwBytes == 0)
                changes.push_back("!");
            for (DWORD at = 0; dwBytes != 0 && at < dwBytes;) {
                const FILE_NOTIFY_INFORMATION *note =
                    (const FILE_NOTIFY_INFORMATION *)((const BYTE *)notes + at);
                char name[MAX_PATH] = "";
                WideCharToMultiByte(CP_ACP, 0, note->FileName,
                                    (int)(note->FileNameLength / sizeof(WCHAR)), name,
                                    sizeof name - 1, NULL, NULL);
                changes.push_back(Mark(note->Action) + name);
                if (note->NextEntryOffset == 0)
                    break;
                at += note->NextEntryOffset;
            }
            ResetEvent(overlapped.hEvent);
            bWatching = Ask();
        }
#else
        alignas(struct inotify_event) char buffer[16384];
        ssize_t n;
        while (bWatching && (n = read(fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const struct inotify_event *e = (const struct inotify_event *)(buffer + at);
                if (e->mask & IN_Q_OVERFLOW)
                    changes.push_back("!");
                else
                    changes.push_back(Mark(e->mask) + (e->len > 0 ? e->name : ""));
                at += (ssize_t)sizeof(struct inotify_event) + e->len;
            }
        }
#endif
        return changes;
    }

  private:
    bool bWatching = false;
    std::vector<std::string> changes;
#ifdef _WIN32
    HANDLE hFolder = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped = {};
    DWORD notes[16384];   // FILE_NOTIFY_INFORMATION records, DWORD-aligned

    bool Ask(void)
    {
        return ReadDirectoryChangesW(hFolder, notes, sizeof notes, FALSE,
                                     FILE_NOTIFY_CHANGE_FILE_NAME, NULL, &overlapped, NULL) != 0;
    }

    static std::string Mark(DWORD dwAction)
    {
        switch (dwAction) {
        case FILE_ACTION_ADDED:
            return "+";
        case FILE_ACTION_REMOVED:
            return "-";
        case FILE_ACTION_RENAMED_OLD_NAME:
            return "<";
        case FILE_ACTION_RENAMED_NEW_NAME:
            return ">";
        }
        return "?";
    }
#else
    int fd = -1;

    static std::string Mark(uint32_t mask)
    {
        if (mask & IN_CREATE)
            return "+";
        if (mask & IN_DELETE)
            return "-";
        if (mask & IN_MOVED_FROM)
            return "<";
        if (mask & IN_MOVED_TO)
            return ">";
        return "?";
    }
#endif
};

#endif
