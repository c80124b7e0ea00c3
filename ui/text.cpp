// The program's texts are Windows-1251 wherever it keeps them; windows take
// UTF-16. Every text that goes to a window or comes back from one passes
// here, converted with code page 1251 itself and not the system's ANSI code
// page, so the game reads the same on a Windows of any language.
#include "ui/vessar.h"

// Cut to fit: at most size - 1 characters and the NUL. 1251 has one byte
// per character and each becomes one UTF-16 unit.
void TextToWide(const char *text, WCHAR *out, int size)
{
    int length = lstrlenA(text);
    if (length > size - 1)
        length = size - 1;
    int n = MultiByteToWideChar(TEXT_CODE_PAGE, 0, text, length, out, size - 1);
    out[n] = L'\0';
}

// A character that 1251 cannot hold becomes '?', never a look-alike (no
// "best fit"), so what the player typed is not silently turned into
// another letter. At most size - 1 bytes and the NUL.
void TextFromWide(const WCHAR *text, char *out, int size)
{
    int length = lstrlenW(text);
    if (length > size - 1)
        length = size - 1;
    int n = WideCharToMultiByte(TEXT_CODE_PAGE, WC_NO_BEST_FIT_CHARS, text, length, out, size - 1,
                                "?", NULL);
    out[n] = '\0';
}

// Whether every one of those characters comes back from 1251 as itself:
// none would be '?' in the program's texts. Half of a surrogate pair never is.
int TextCanHold(const WCHAR *text, int length)
{
    BOOL bLost = FALSE;
    WideCharToMultiByte(TEXT_CODE_PAGE, WC_NO_BEST_FIT_CHARS, text, length, NULL, 0, NULL, &bLost);
    return !bLost;
}

int TextMessageBox(HWND hwnd, const char *text, const char *caption, UINT type)
{
    WCHAR szText[TEXT_BOX_SIZE], szTitle[TEXT_LINE_SIZE];
    TextToWide(text, szText, TEXT_BOX_SIZE);
    TextToWide(caption, szTitle, TEXT_LINE_SIZE);
    return MessageBoxW(hwnd, szText, szTitle, type);
}
