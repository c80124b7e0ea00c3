// The code page of every 8-bit text the program keeps: the seat names in
// vessar.ini, the files' names and the texts built into the program (the
// compiler writes them in Windows-1251). Where such a text meets a UTF-16
// call of the system (ui/text.cpp, storage/replace_file_win.cpp) it is
// converted with this code page itself, never with the system's ANSI one,
// which differs from one Windows to another.
#ifndef VESSAR_CODE_PAGE_H
#define VESSAR_CODE_PAGE_H

#define TEXT_CODE_PAGE 1251

#endif
